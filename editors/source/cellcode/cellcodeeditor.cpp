#include "editors/source/cellcode/cellcodeeditor.h"

#include <QKeyEvent>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "editors/grafcet/grafedit.h"
#include "editors/grafcet/grafkinds.h"
#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/ladderkinds.h"
#include "editors/ladder/view/ladderview.h"
#include "editors/source/codeeditors.h"
#include "editors/source/colmemo.h"
#include "editors/source/completion/wordcompletion.h"
#include "platform/codepage.h"
#include "unit32/controls/tvlistbox.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/loadform.h"
#include "unit32/project/editorstate.h"
#include "unit32/runvisu/objectinput.h"

namespace {

constexpr const char* FormSource = "CELLCODE";
constexpr int KeyEscape = 27;

// The cell an editor window edits, its serial, and the grid it came from.
template <typename View, typename Cell>
struct CellSource {
  View* grid = nullptr;
  Cell* cell = nullptr;
  uint64_t serial = 0;
};

struct CellCodeWindow {
  explicit CellCodeWindow(bool isLadder) : ladder(isLadder) {}
  const bool ladder;
  HmiForm* form = nullptr;
  ObjectList objects;
  HandlerList handlers;
  TColMemo* editor = nullptr;
  TVListBox* list = nullptr;
  WordCompletion completion{CompletionCellCode};
  CellSource<LadderView, ::Cellule> ladderCell;
  CellSource<GrafcetView, grafcet::Cellule> grafcetCell;
  bool closingSeen = false;
};

std::array<std::unique_ptr<CellCodeWindow>, 2> windows;  // grafcet, ladder

// The grid is still in a slot and still holds the cell: the same cell, not a newer one at its address.
template <typename View, typename Cell>
bool Holds(View* const* gridSlots, const CellSource<View, Cell>& source) {
  const auto& [grid, cell, serial] = source;
  if (!cell || !grid || std::find(gridSlots, gridSlots + GridSlotCount, grid) == gridSlots + GridSlotCount)
    return false;
  const auto& cells = grid->Grid().Cells;
  return std::any_of(cells.begin(), cells.end(),
                     [cell, serial](const auto& c) { return c.get() == cell && c->Serial == serial; });
}

QString EditorText(const TColMemo& editor) {
  QStringList lines;
  for (int i = 0; i < editor.LineCount(); ++i) lines << editor.Line(i);
  return lines.join(QStringLiteral("\r\n"));
}

void SetEditorText(TColMemo& editor, const std::string& ansi) {
  editor.ClearLines();
  for (const QString& line : QString::fromStdU16String(platform::ansiToWide(ansi)).split(u'\n'))
    editor.AddLine(line.endsWith(u'\r') ? line.chopped(1) : line);
  editor.setCursorPosition(0, 0);
  editor.setModified(false);
}

// The editor's text goes to the cell it was loaded from, while its grid holds it; then no cell.
void Commit(CellCodeWindow& w) {
  const std::string text = platform::wideToAnsi(EditorText(*w.editor).toStdU16String());
  if (w.ladder) {
    auto& [grid, cell, serial] = w.ladderCell;
    if (Holds(LadderGrids, w.ladderCell) && grid->Grid().SetProgramText(cell, text)) grid->Repaint();
    w.ladderCell = {};
  } else {
    auto& [grid, cell, serial] = w.grafcetCell;
    if (Holds(GrafcetGrids, w.grafcetCell)) {
      SetGrafcetCellText(grid->Grid(), cell, text);
      grid->Repaint();
    }
    w.grafcetCell = {};
  }
}

// The window moved clear of the cell it edits when it would hide it: below the cell, or above it where
// the screen has no room below, starting at the cell's left.
void KeepInSight(HmiForm* form, QWidget* grid, const QRect& cell) {
  const QRect onScreen(grid->mapToGlobal(cell.topLeft()), cell.size());
  QRect frame = form->frameGeometry();
  // Before its first showing the window's frame is not known yet: room is kept for a caption.
  constexpr int CaptionRoom = 30;
  if (frame == form->geometry()) frame.setTop(frame.top() - CaptionRoom);
  if (!frame.intersects(onScreen)) return;
  const QRect room = grid->screen()->availableGeometry();
  constexpr int Gap = 4;
  QPoint at(onScreen.left(), onScreen.bottom() + 1 + Gap);
  if (at.y() + frame.height() > room.bottom() + 1) at.setY(std::max(room.top(), onScreen.top() - Gap - frame.height()));
  at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())));
  form->move(at);
}

// The current cell of the active grid becomes the cell being edited: a ladder program cell, a
// grafcet cell other than a jump.
void Load(CellCodeWindow& w) {
  const bool saved = TranslationOn;
  TranslationOn = false;
  if (w.ladder) {
    ::Cellule* cell = CurrentLadder ? CurrentLadder->Grid().Current : nullptr;
    if (cell && cell->Kind == lk::ProgramBox) {
      w.ladderCell = {CurrentLadder, cell, cell->Serial};
      SetEditorText(*w.editor, cell->Operand);
      KeepInSight(w.form, CurrentLadder, CurrentLadder->ClientRect(cell));
      HmiForm* form = CurrentForm;
      CurrentForm = w.form;
      SetFormCaption(u"Prog" + platform::ansiToWide(std::to_string(cell->ProgramNumber)));
      CurrentForm = form;
    }
  } else {
    grafcet::Cellule* cell = CurrentGrafcet ? CurrentGrafcet->Grid().Current : nullptr;
    if (cell && cell->Kind != gkJump) {
      w.grafcetCell = {CurrentGrafcet, cell, cell->Serial};
      SetEditorText(*w.editor, cell->Text);
      const TCadreGraf& grid = CurrentGrafcet->Grid();
      KeepInSight(w.form, CurrentGrafcet, QRect(cell->Left - grid.ScrollX, cell->Top - grid.ScrollY, cell->Width, cell->Height));
    }
  }
  TranslationOn = saved;
}

bool& Request(const CellCodeWindow& w) { return w.ladder ? LadderCellEditRequest : GrafcetCellEditRequest; }
bool GridWindowActive(const CellCodeWindow& w) { return w.ladder ? LadderWindowActive : GrafcetWindowActive; }

// The window already edits the current cell of the active grid.
bool EditsCurrentCell(const CellCodeWindow& w) {
  if (w.ladder)
    return CurrentLadder && w.ladderCell.grid == CurrentLadder && w.ladderCell.cell == CurrentLadder->Grid().Current &&
           Holds(LadderGrids, w.ladderCell);
  return CurrentGrafcet && w.grafcetCell.grid == CurrentGrafcet && w.grafcetCell.cell == CurrentGrafcet->Grid().Current &&
         Holds(GrafcetGrids, w.grafcetCell);
}

// Text typed at the editor's caret, which follows it.
void TypeAtCaret(TColMemo& editor, const std::string& ansi) {
  if (ansi.empty()) return;
  const QString text = QString::fromStdU16String(platform::ansiToWide(ansi));
  int line = 0, index = 0;
  editor.getCursorPosition(&line, &index);
  editor.insertAt(text, line, index);
  editor.setCursorPosition(line, index + int(text.size()));
}

// The grid's request, when it made one while its window is active: the cell it edits (by a key that
// reached the grid before this window took the keys) goes on as typed; another cell is committed and the
// current one loaded. Then what was typed on the grid for that cell, at the caret. True when it took one.
// A request is taken once: what came with it is typed now or never.
bool TakeRequest(CellCodeWindow& w) {
  if (!std::exchange(Request(w), false)) return false;
  const GrafcetTyping typed = w.ladder ? GrafcetTyping{} : std::exchange(GrafcetCellTyped, {});
  if (!GridWindowActive(w)) return false;
  if (!EditsCurrentCell(w)) {
    Commit(w);
    Load(w);
  }
  if (w.grafcetCell.cell && w.grafcetCell.serial == typed.cell) TypeAtCaret(*w.editor, typed.keys);
  return true;
}

// A key typed in the editor while the grid still holds a request (the window took the keys between two
// letters) comes after what was typed on the grid: the request is taken first, not on the next pass.
// Escape is the pass's.
class TypedAfterTheGrid : public QObject {
 public:
  explicit TypedAfterTheGrid(CellCodeWindow& w) : QObject(w.editor), w_(w) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape &&
        !w_.form->ClosingInProgress)
      TakeRequest(w_);
    return false;
  }

 private:
  CellCodeWindow& w_;
};

// Edit1, the source editor, every cycle.
void EditorPass(CellCodeWindow& w) {
  if (FirstPassFlag && !w.editor) {
    w.editor = CreateCodeEditor();
    if (w.editor) w.editor->installEventFilter(new TypedAfterTheGrid(w));
  }
  if (!w.editor) return;
  if (!w.ladder && ObjectDropped()) w.editor->AddLine(QStringLiteral("And ") + QString::fromStdU16String(GetDragData()));

  const bool closing = w.form->ClosingInProgress;
  if (!closing) w.closingSeen = false;
  // Escape belongs to an open completion list.
  const bool escape = LatchedInput.keyCode == KeyEscape && !w.editor->ListOpen;
  if (!escape && (!closing || w.closingSeen)) {
    if (TakeRequest(w)) {
      w.form->activateWindow();
      w.editor->setFocus();
    }
    if (w.list) w.completion.Offer(*w.editor, *w.list);
    return;
  }
  // Escape or the closing pass: what was typed on the grid meanwhile goes in, the text goes back once,
  // and the window closes.
  w.closingSeen = true;
  TakeRequest(w);
  if (GridWindowActive(w)) Commit(w);
  if (!closing) {
    HmiForm* form = CurrentForm;
    CurrentForm = w.form;
    CloseCurrentForm();
    CurrentForm = form;
  }
}

void ListPass(CellCodeWindow& w) {
  if (w.editor && w.list) w.completion.ListPass(*w.editor, *w.list, FirstPassFlag);
}

}  // namespace

bool InitCellCodeEditors() {
  for (bool ladder : {false, true}) {
    auto w = std::make_unique<CellCodeWindow>(ladder);
    if (!LoadForm(FormSource, 0, w->form)) return false;
    const char* name = ladder ? "EDITPROGLAD" : "EDITGRAF7";
    w->form->SetName(name);
    CellCodeWindow* window = w.get();
    RegisterTask(name, w->objects, [window] { FormTaskPass(window->form, window->objects); }, w->form);
    BindObjectEvent(w->objects, w->handlers, w->form, "Edit1", [window] { EditorPass(*window); }, EventAlways);
    BindObjectEvent(w->objects, w->handlers, w->form, "ListBox1", [window] { ListPass(*window); }, EventAlways);
    if ((w->list = dynamic_cast<TVListBox*>(FindFormComponent(w->form, "ListBox1")))) {
      w->list->hide();
      w->completion.Attach(*w->list);
    }
    windows[ladder ? 1 : 0] = std::move(w);
  }
  return true;
}

void FreeCellCodeEditors() {
  for (auto& w : windows) {
    if (w) delete w->form;
    w.reset();
  }
}

HmiForm* CellCodeForm(bool ladder) { return windows[ladder ? 1 : 0] ? windows[ladder ? 1 : 0]->form : nullptr; }
TColMemo* CellCodeEditor(bool ladder) { return windows[ladder ? 1 : 0] ? windows[ladder ? 1 : 0]->editor : nullptr; }
