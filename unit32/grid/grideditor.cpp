// The in-place editor: opened on the focused cell, committed into the cell when it closes.
#include <QApplication>

#include "unit32/engine/colors.h"
#include "unit32/grid/inplaceedit.h"
#include "unit32/grid/tqlgrid.h"

namespace {

// Watches the program's mouse presses while a grid's editor is open. A press on another part of the
// grid's window leaves the grid, also where the control pressed takes no focus (a form's button, drawn
// on the form): the cell takes what its editor holds before that control's action reads the cells.
class PressElsewhere : public QObject {
public:
  explicit PressElsewhere(TQlGrid* grid) : QObject(grid), grid(grid) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->window() == grid->window() && w != grid && !grid->isAncestorOf(w)) grid->CloseEditor();
    }
    return false;
  }

private:
  TQlGrid* grid;
};

}  // namespace

QWidget* TQlGrid::Editor() const {
  if (!editorShown) return nullptr;
  return editingWide ? static_cast<QWidget*>(wideEditor) : ansiEditor;
}

void TQlGrid::OpenEditor(const QString& firstChar) {
  if (editorShown) return;
  editing = current;
  const std::u16string text = CellText(current.x(), current.y());
  // Cells are laid out in the viewport, inside the grid's border.
  const QRect place =
      CellRect(current.x(), current.y()).translated(viewport()->pos() + QPoint(1, 0)).adjusted(1, 1, -1, -1);
  editorShown = true;
  editingWide = UseWideEditor;
  if (!pressElsewhere) pressElsewhere = new PressElsewhere(this);
  qApp->installEventFilter(pressElsewhere);
  if (UseWideEditor) {
    if (!wideEditor) {
      wideEditor = new TInplaceEditUni(this);
      QFont f = wideEditor->font();
      if (font().pixelSize() > 0) f.setPixelSize(font().pixelSize());
      else f.setPointSizeF(font().pointSizeF());
      wideEditor->setFont(f);
      wideEditor->SetColor(ToQColor(BackColor));
      wideEditor->FontColor = ToQColor(ForeColor);
    }
    wideEditor->SetText(text);
    wideEditor->StartText = text;
    wideEditor->setGeometry(place);
    wideEditor->show();
    wideEditor->setFocus();
    if (!firstChar.isEmpty()) wideEditor->SetText(firstChar.toStdU16String());
    wideEditor->ExecuteCommand(ecEditorBottom, 0, nullptr);
    wideEditor->ExecuteCommand(ecLineEnd, 0, nullptr);
  } else {
    if (!ansiEditor) {
      ansiEditor = new TInplaceEdit(this);
      ansiEditor->setFont(font());
      QPalette p = ansiEditor->palette();
      p.setColor(QPalette::Base, ToQColor(BackColor));
      p.setColor(QPalette::Text, ToQColor(ForeColor));
      ansiEditor->setPalette(p);
    }
    ansiEditor->setText(QString::fromStdU16String(text));
    ansiEditor->StartText = text;
    ansiEditor->setGeometry(place);
    ansiEditor->show();
    ansiEditor->setFocus();
    if (!firstChar.isEmpty()) {
      ansiEditor->selectAll();
      ansiEditor->insert(firstChar);
    }
  }
}

void TQlGrid::CloseEditor() {
  if (!editorShown) return;
  QWidget* editor = editingWide ? static_cast<QWidget*>(wideEditor) : ansiEditor;
  const std::u16string text = editingWide ? wideEditor->GetText() : ansiEditor->text().toStdU16String();
  const QPoint cell = editing;
  editorShown = false;
  qApp->removeEventFilter(pressElsewhere);
  if (text != CellText(cell.x(), cell.y())) SetCell(cell.x(), cell.y(), text);
  editing = QPoint(-1, -1);
  if (editor->hasFocus()) setFocus();
  editor->hide();
  viewport()->update(CellRect(cell.x(), cell.y()));
}
