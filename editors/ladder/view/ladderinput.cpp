// Keys, mouse tools and gestures, hints and drops of the ladder view.
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include "editors/ladder/view/gestureoverlay.h"
#include "editors/ladder/view/inplaceedit.h"
#include "editors/ladder/view/laddertools.h"
#include "editors/ladder/view/ladderview.h"
#include "platform/codepage.h"
#include "unit32/engine/application.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/ladderoperand.h"
#include "unit32/runvisu/objectinput.h"

namespace {

const QColor Grey(0x80, 0x80, 0x80);
const QColor Red(0xFF, 0, 0);

QString Wide(const std::string& ansi) { return QString::fromStdU16String(platform::ansiToWide(ansi)); }

}  // namespace

// ---- Keys

bool LadderView::MoveCurrent(int key) {
  Cellule* c = grid_.Current;
  if (!c) return false;
  c->Selected = false;
  Cellule* next = nullptr;
  switch (key) {
    case Qt::Key_Left: next = c->Left; break;
    case Qt::Key_Right: next = c->Right; break;
    case Qt::Key_Up: next = c->Up; break;
    case Qt::Key_Down:
      // Down on the last row appends a row and goes on into it; at the other edges of the grid the
      // move fails and the current cell stays.
      if (!c->Down) grid_.AddRow(true, true);
      next = c->Down;
      break;
  }
  if (!next) return false;
  grid_.SetCurrent(next);
  MakeVisible(next);
  Repaint();
  return true;
}

void LadderView::keyPressEvent(QKeyEvent* event) {
  // The handlers below rely on this check: Home and End take the first and last cell without
  // testing for an empty grid.
  if (grid_.RowCount == 0 || !grid_.Current) return;
  bool ctrl = event->modifiers() & Qt::ControlModifier;
  HandleKey(event);
  // Runs after HandleKey, which may have moved the current cell: the character goes to the cell
  // that is current by then. Function and arrow keys carry no text and stop in HandleCharacter.
  if (!IsMenuKey(event)) HandleCharacter(event->text(), ctrl);
  confinement_.reset();
}

void LadderView::HandleKey(QKeyEvent* event) {
  bool ctrl = event->modifiers() & Qt::ControlModifier;
  TCadreLad& g = grid_;
  auto place = [&](uint8_t kind) {
    Cellule* c = g.Current;
    g.PlaceElement(kind, c, true);
  };
  auto go = [&](Cellule* cell) {
    if (!cell) return;
    g.Current->Selected = false;
    g.SetCurrent(cell);
    MakeVisible(cell);
    Repaint();
  };
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: BeginEdit(g.Current); break;
    case Qt::Key_Escape:
      SetCursorIndex(ladtool::None);
      // Makes the next mouse move outside a gesture set the tool to None again.
      ToolResetRequested = true;
      g.ClearSelection();
      if (gesture_ == Moving || gesture_ == RubberBand) {
        // The button is still down; its release then finds NoGesture and neither drops nor selects
        // anything.
        gesture_ = NoGesture;
        overlay_->Clear();
      }
      break;
    case Qt::Key_Home: go(ctrl ? g.Cells.front().get() : g.RowStart(g.Current)); break;
    case Qt::Key_End: go(ctrl ? g.Cells.back().get() : g.CellAt(g.RowOf(g.Current), g.LastColumnIndex())); break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: MoveCurrent(event->key()); break;
    case Qt::Key_Insert: ctrl ? g.InsertColumn(g.Current) : g.InsertRow(g.Current); break;
    case Qt::Key_Delete: ctrl ? g.DeleteColumn(g.Current) : g.DeleteCell(g.Current); break;
    case Qt::Key_C: if (ctrl) g.CopySelection(); break;
    case Qt::Key_V: if (ctrl) g.PasteCells(true); break;
    case Qt::Key_Z: if (ctrl) g.Undo(); break;
    case Qt::Key_F1: place(lk::OpenContact); break;
    case Qt::Key_F2: place(lk::ClosedContact); break;
    case Qt::Key_F3:
      place(lk::Wire);
      // Moving on after each wire lets repeated F3 draw a run of wires along the row.
      MoveCurrent(Qt::Key_Right);
      break;
    case Qt::Key_F4: place(lk::Branch); break;
    case Qt::Key_F5: place(lk::RisingEdge); break;
    case Qt::Key_F6: place(lk::FallingEdge); break;
    case Qt::Key_F7: place(lk::Coil); break;
    case Qt::Key_F8: place(lk::Comment); break;
    case Qt::Key_F9: g.NewSegment(); break;
  }
  Repaint();
}

// A typed character opens the editor on the current cell and goes in at its caret (at the start).
void LadderView::HandleCharacter(const QString& text, bool ctrl) {
  if (ctrl || text.size() != 1 || !grid_.Current) return;
  // Enter opened the editor as a key already; Esc and the other control keys type nothing.
  QChar ch = text[0];
  if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) return;
  BeginEdit(grid_.Current);
  // BeginEdit opens no editor on some cells, such as a program box or a power pin; the character
  // is then dropped.
  if (editor_->isVisible()) editor_->insert(text);
}

// ---- Mouse

QRect LadderView::ConfinementFor(const Cellule* cell) const {
  int bottom;
  // A header row confines the pointer to itself. Other cells allow everything down to the next
  // segment's start, or to the last row's bottom in the last segment.
  if (grid_.IsSegmentHeaderRow(cell)) {
    bottom = cell->Y + cell->Height;
  } else if (const Cellule* next = grid_.NextSegmentStart(cell)) {
    bottom = next->Y;
  } else {
    const Cellule* last = grid_.CellAt(grid_.RowCount - 1, 0);
    bottom = last->Y + last->Height;
  }
  // From grid to client coordinates. The 1 is taken off because QRect corners are inclusive: a
  // grid 800 wide scrolled by 100 has its right edge at 699.
  return QRect(QPoint(cell->X - ScrollX, cell->Y - ScrollY), QPoint(grid_.VirtualWidth - ScrollX - 1, bottom - ScrollY - 1));
}

// The pointer is held inside the confinement: a point outside is clamped and the pointer put there.
QPoint LadderView::Confined(const QPoint& point) {
  if (!confinement_) return point;
  QPoint clamped(std::clamp(point.x(), confinement_->left(), confinement_->right()),
                 std::clamp(point.y(), confinement_->top(), confinement_->bottom()));
  // With a right edge of 699, a pointer at 720 is put back to 699. The move event this causes is
  // already inside, so it does not set the pointer again.
  if (clamped != point) QCursor::setPos(mapToGlobal(clamped));
  return clamped;
}

void LadderView::mousePressEvent(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  TCadreLad& g = grid_;
  if (event->button() == Qt::RightButton) {
    // The right button first puts an active tool away; a cell becomes current only when no tool is
    // held.
    if (cursorIndex_ != ladtool::None) {
      ResetTool();
    } else if (Cellule* cell = CellAtClient(p)) {
      g.SetCurrent(cell);
      MakeVisible(cell);
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  setFocus();
  // Ends the edit before the cell under the mouse is looked up, since ending a comment's edit lays
  // the grid out again and can shift cells.
  if (!g.Cells.empty() && editor_->Cell) EndEdit(editor_->Cell);
  Cellule* cell = CellAtClient(p);
  if (!cell) {
    // Rows are appended until the row under the mouse exists.
    while (g.RowCount > 0) {
      const Cellule* last = g.CellAt(g.RowCount - 1, 0);
      // With rows 40 high ending at 200, a click at 250 in an unscrolled view adds two rows, to
      // 280. A refused AddRow ends the loop.
      if (last->Y + last->Height > p.y() + ScrollY || !g.AddRow(false, true)) break;
    }
    Repaint();
    return;
  }
  bool shift = event->modifiers() & Qt::ShiftModifier;
  // A press on a selected cell keeps the whole selection, so that it can be dragged as a group.
  if (!shift && !cell->Selected) g.ClearSelection();
  // Read before SetCurrent and the tool handling, so that it tells the cell's state at the moment
  // of the press.
  bool moving = cell->Selected && !cell->IsEmpty();
  g.SetCurrent(cell);
  MakeVisible(cell);
  Repaint();
  if (cell->Kind == lk::SegmentStart) return;
  // A negative kind means the tool places no single element, and the press goes on to the block
  // tool and the gestures.
  if (int kind = LadderToolKind(cursorIndex_); kind >= 0) {
    if (g.PlaceElement(static_cast<uint8_t>(kind), cell, true)) ElementPlaced = true;
    return;
  }
  if (cursorIndex_ == ladtool::Block) {
    g.PlaceBlock(ChosenBlockType);
    return;
  }
  // pressPoint_ stays as the anchor of a rubber band or link, while lastPoint_ follows the pointer
  // for moving and panning.
  pressPoint_ = lastPoint_ = p;
  if (shift) {
    cell->Selected = !cell->Selected;
    g.SelectionExists = true;
  } else if (moving) {
    GridRect b;
    g.SelectionBounds(b);
    outline_ = QRect(QPoint(b.Left - ScrollX, b.Top - ScrollY), QPoint(b.Right - ScrollX - 1, b.Bottom - ScrollY - 1));
    overlay_->ShowRect(outline_, Red);
    g.CopySelection();
    SetCursorIndex(ladtool::Move);
    gesture_ = Moving;
  } else if (cursorIndex_ == ladtool::Link && !g.IsSegmentHeaderRow(cell)) {
    gesture_ = Linking;
    linkStart_ = cell;
    // The link is drawn from the cell's left edge at half its height, where its wire runs, not
    // from the point pressed.
    pressPoint_ = QPoint(cell->X - ScrollX, cell->Y + cell->Height / 2 - ScrollY);
    overlay_->ShowLine(QLine(pressPoint_, p), Grey);
    confinement_ = ConfinementFor(cell);
  } else if (cell->IsEmpty()) {
    gesture_ = Panning;
    SetCursorIndex(ladtool::Pan);
  } else {
    gesture_ = RubberBand;
    overlay_->ShowRect(QRect(p, p), Grey);
    confinement_ = ConfinementFor(cell);
  }
  Repaint();
}

void LadderView::mouseMoveEvent(QMouseEvent* event) {
  QPoint p = Confined(event->position().toPoint());
  switch (gesture_) {
    case Moving: {
      // The outline moves by whole cells: the travel since the last step, rounded down.
      int w = grid_.Current ? grid_.Current->Width : 1, h = grid_.Current ? grid_.Current->Height : 1;
      int across = (p.x() - lastPoint_.x()) / w, down = (p.y() - lastPoint_.y()) / h;
      outline_.translate(across * w, down * h);
      // Only the travel used is added: with cells 80 wide, a travel of 100 moves the outline by 80
      // and leaves 20 for the next event, so slow drags add up.
      if (across) lastPoint_.rx() += across * w;
      if (down) lastPoint_.ry() += down * h;
      overlay_->ShowRect(outline_, Red);
      QToolTip::hideText();
      break;
    }
    case RubberBand:
      grid_.SelectInRect(ToGrid(pressPoint_, p), FirstVisibleIndex);
      overlay_->ShowRect(QRect(pressPoint_, p), Grey);
      QToolTip::hideText();
      break;
    case Linking: overlay_->ShowLine(QLine(pressPoint_, p), Grey); break;
    case Panning:
      // The scroll position goes against the pointer: 10 pixels to the right lower ScrollX by 10,
      // so the grid follows the hand.
      ScrollTo(ScrollX - (p.x() - lastPoint_.x()), ScrollY - (p.y() - lastPoint_.y()));
      lastPoint_ = p;
      break;
    case NoGesture: {
      Cellule* cell = CellAtClient(p);
      // The hint is shown only when its text differs from the last one, otherwise each move would
      // show it again.
      if (cell && Wide(cell->Comment) != hint_) {
        hint_ = Wide(cell->Comment);
        QToolTip::showText(event->globalPosition().toPoint(), hint_, this);
      }
      if (cell && cell->Selected) SetCursorIndex(ladtool::Move);
      else if (cursorIndex_ == ladtool::Move) ToolResetRequested = true;
      if (ToolResetRequested) SetCursorIndex(ladtool::None);
      break;
    }
  }
}

void LadderView::mouseReleaseEvent(QMouseEvent* event) {
  // Clamped before the confinement is lifted, so that a link or rubber band released outside still
  // ends inside its segment.
  QPoint p = Confined(event->position().toPoint());
  confinement_.reset();
  Gesture gesture = gesture_;
  gesture_ = NoGesture;
  switch (gesture) {
    case Moving:
      overlay_->Clear();
      // The outline, not the pointer, gives the target, so the drop lands where the last
      // whole-cell step showed it.
      grid_.DropSelectionAt(ToGrid(outline_.topLeft(), outline_.bottomRight()));
      break;
    case RubberBand:
      overlay_->Clear();
      // Selected once more with the final point, as the release may lie beyond the last move
      // handled.
      grid_.SelectInRect(ToGrid(pressPoint_, p), FirstVisibleIndex);
      break;
    case Linking:
      overlay_->Clear();
      if (Cellule* end = CellAtClient(p)) {
        // Links run straight along one row or one column; a release on any other cell draws
        // nothing.
        if (grid_.RowOf(end) == grid_.RowOf(linkStart_) || grid_.ColumnOf(end) == grid_.ColumnOf(linkStart_))
          grid_.ConnectCells(linkStart_, end);
      }
      break;
    case Panning: SetCursorIndex(ladtool::None); break;
    case NoGesture: break;
  }
  linkStart_ = nullptr;
  Repaint();
}

void LadderView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && grid_.Current) BeginEdit(grid_.Current);
}

// ---- Drops

void LadderView::DropVariable(const QPoint& client, const std::string& text) {
  Cellule* cell = CellAtClient(client);
  // A variable needs an element to belong to, so empty cells and plain wires refuse the drop
  // before an undo state is stored.
  if (!cell || cell->IsEmpty() || cell->Kind == lk::Wire) return;
  grid_.PushUndo();
  ResolveLadderOperand(text, cell->Connection, cell->Operand);
  grid_.LookUpMnemonic(cell);
  grid_.Modified = true;
  Repaint();
}
