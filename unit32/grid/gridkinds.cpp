// What the cell kinds do when opened: the colour palette of a COLOR cell, the drop-down control of a
// CONTROL cell, and the colour dialog on a cell with its own background.
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

#include "platform/codepage.h"
#include "unit32/controls/tvcheckbox.h"
#include "unit32/controls/tvcombobox.h"
#include "unit32/controls/tvlistbox.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/systemapi.h"
#include "unit32/grid/colourpalette.h"
#include "unit32/grid/tqlgrid.h"

namespace {

std::u16string Decimal(uint32_t colour) { return QString::number(colour).toStdU16String(); }

constexpr int ShownItems = 12;

}  // namespace

void TQlGrid::PickColour() {
  const QPoint cell = current;
  uint32_t colour = CellColourValue(CellText(cell.x(), cell.y()));
  const QRect r = CellRect(cell.x(), cell.y());
  const QPoint below = viewport()->mapToGlobal(QPoint(r.right() - 16, r.bottom() + 1));
  if (ColourPalette::Pick(this, below, colour)) SetCell(cell.x(), cell.y(), Decimal(colour));
  activateWindow();  // the palette had it
  setFocus();
  CellChanged(cell.x(), cell.y());
  LastChangedCol = cell.x();
  LastChangedRow = cell.y();
}

void TQlGrid::RightDoubleClick(QPoint at) {
  const QPoint cell = CellAt(at);
  if (cell != current || !HasOwnColor(cell.x(), cell.y())) return;
  uint32_t colour = OwnColor(cell.x(), cell.y());
  if (!SelectColor(colour)) return;
  SetCell(cell.x(), cell.y(), Decimal(colour));
  RepaintCell(cell.x(), cell.y());
}

void TQlGrid::ShowDropDown() {
  const QPoint cell = current;
  const QRect r = CellRect(cell.x(), cell.y());
  HmiForm* form = FormOf(this);
  // The control is looked up on the grid's form through the run-time API, whose current form and
  // object are restored afterwards.
  HmiForm* savedForm = CurrentForm;
  HmiObject* savedObject = CurrentObject;
  QWidget* control = nullptr;
  CurrentForm = form;
  if (form && SelectFormObject(platform::wideToAnsi(CellDataText(cell.x(), cell.y())))) control = CurrentObject->Widget();
  CurrentForm = savedForm;
  CurrentObject = savedObject;
  auto* list = dynamic_cast<TVListBox*>(control);
  auto* combo = dynamic_cast<TVComboBox*>(control);
  if (!list && !combo && !dynamic_cast<TVCheckBox*>(control)) return;  // nothing to show: painting goes on

  // One drop-down at a time, in any grid.
  for (TQlGrid* grid : Grids()) grid->CloseDropDown();
  DropDownShown = true;
  QWidget* host = control->parentWidget();
  const QPoint corner = viewport()->mapTo(host, r.topLeft());
  QRect place(corner, QSize(r.width(), control->height()));
  const int items = list ? list->count() : combo ? combo->count() : 0;
  // A list goes below the cell even while it is empty (its form code fills it at its next pass): over the
  // cell it would take the second click of a double click on the cell.
  if (list || items > 0) {
    // A list is at least as tall as its first items (up to ShownItems of them), whatever the form gave it.
    int height = control->height();
    if (list)
      height = std::max(height, list->sizeHintForRow(0) * std::min(items, ShownItems) + 2 * list->frameWidth());
    place = QRect(corner.x(), corner.y() + r.height(), r.width() + 2, height);
    QWidget* client = form->Client();
    if (host->mapTo(client, place.bottomLeft()).y() >= client->height()) place.moveTop(corner.y() - height);
  }
  control->setGeometry(place);
  control->show();
  control->raise();
  const QString text = QString::fromStdU16String(CellText(cell.x(), cell.y()));
  if (list) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == text) list->SetItemIndex(i);
  } else if (combo) {
    int index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0) combo->setCurrentIndex(index);
    combo->showPopup();
  }
  control->setFocus();
  // Its keys and the clicks on its items pick or close (eventFilter).
  control->installEventFilter(this);
  if (list) list->viewport()->installEventFilter(this);
  // Without an item of the cell's text nothing is highlighted: no choice of another cell shows.
  if (list && list->findItems(text, Qt::MatchExactly).isEmpty()) {
    list->clearSelection();
    list->setCurrentRow(-1);
    list->scrollToTop();
  }
  DroppedControl = control;
}

// The dropped-down control's keys: Escape closes it without a choice, as it closes any drop-down list;
// Enter, Return and Space pick a list's current item. A click on an item of a list picks it. Those keys
// are the list's: the form's handlers do not see them as the form's Escape or Enter.
bool TQlGrid::eventFilter(QObject* watched, QEvent* event) {
  auto* list = dynamic_cast<TVListBox*>(DroppedControl.data());
  auto pick = [this, list](int row) {
    list->SetItemIndex(row);
    PickedControl = list;
    CloseDropDown();
  };
  if (watched == DroppedControl.data() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool picks = (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && list &&
                       list->currentRow() >= 0;
    if (key != Qt::Key_Escape && !picks) return QAbstractScrollArea::eventFilter(watched, event);
    KeepKeyFromForm();
    if (picks) pick(list->currentRow());
    else CloseDropDown();
    return true;
  }
  if (list && watched == list->viewport() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const QModelIndex item = list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (item.isValid()) pick(item.row());
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

void TQlGrid::CloseDropDown() {
  if (!DropDownShown && !DroppedControl) return;
  // Forgotten first: the focus leaving the control as it hides closes nothing more.
  QPointer<QWidget> control = std::exchange(DroppedControl, nullptr);
  DropDownShown = false;
  if (auto* combo = qobject_cast<QComboBox*>(control.data())) combo->hidePopup();
  if (control) {
    // The keys go on to the grid when the list that held them closes.
    if (control->hasFocus()) setFocus();
    control->hide();
  }
  // Painted at once: a list that drops down in the same event suspends painting again, and the cells
  // under the closed list would keep its picture.
  viewport()->repaint();
}
