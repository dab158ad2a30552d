/*
 * Carries out form-code calls on one grid, which is looked up afresh on each call, so the caller's
 * choice of form and object decides where a call lands. CreateGrid fills the list that this
 * look-up searches. The text and colour setters compare with what the cell holds before they
 * write, so repeating a value does not count as a change. Changes and double clicks stay flagged
 * in the grid until a Take function reads and resets them. The repaint switch is static and thus
 * shared by all grids.
 */
#include "unit32/grid/qlgrids.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <algorithm>

#include "platform/codepage.h"
#include "unit32/controls/tvedit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/transfer.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/runvisu/objectapi.h"

// A sole grid is returned without a look at CurrentForm, so it is found even while no form is
// current. With two or more, grids of other forms are skipped and the first name match in creation
// order wins.
TQlGrid* CurrentGrid() {
  const std::vector<TQlGrid*>& grids = TQlGrid::Grids();
  if (grids.size() == 1) return grids.front();
  if (grids.empty()) return nullptr;
  const std::string name = GetObjectName();
  TQlGrid* last = nullptr;
  for (TQlGrid* grid : grids) {
    if (FormOf(grid) != CurrentForm) continue;
    if (grid->ObjectName == name) return grid;
    last = grid;
  }
  return last;
}

namespace {

// The placeholder's border and 3-D look: a windowed placeholder's own frame, else its border bits, where
// no bit keeps a control's default look (a single border drawn as a client edge).
void TakeBorders(TQlGrid* grid, const HmiObject* old) {
  if (auto* frame = qobject_cast<QFrame*>(old->Widget())) {
    grid->setFrameStyle(frame->frameStyle());
  } else {
    grid->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    ApplyControlBorders(grid, old->Flags);
  }
  // Read after the frame style is set, since without flags the shape decides: a Box is flat, any
  // other shape 3-D. With flags, bit 4 alone decides: 4 gives true, 1 gives false.
  grid->Ctl3D = old->Flags ? (old->Flags & 4) != 0 : grid->frameShape() != QFrame::Box;
}

}  // namespace

// The grid copies what it needs while the placeholder still exists, and is registered before the
// attributes move over.
TQlGrid* CreateGrid(int cols, int rows, int fixedCols, int fixedRows) {
  HmiObject* old = CurrentObject;
  if (!FirstPassFlag || !CurrentForm || !old) return nullptr;
  QWidget* place = old->Widget();
  auto* grid = new TQlGrid(place->parentWidget(), cols, rows, fixedCols, fixedRows);
  grid->ObjectName = GetObjectName().substr(0, 15);
  grid->setFont(place->font());
  grid->setGeometry(place->geometry());
  grid->SetBackColor(old->BackColor);
  grid->SetForeColor(old->ForeColor);
  grid->FixedTextColor = old->ForeColor;
  // An object on page 0 shows whatever page the form is on; one on another page shows only while
  // that page is current.
  grid->setVisible(old->Page == 0 || old->Page == CurrentForm->CurrentPage);
  TakeBorders(grid, old);
  TQlGrid::Grids().push_back(grid);
  FreeContainerObjects(old);
  TransferObjectAttributes(old, grid);
  // Deleted only now because the parent, font, geometry, colours and attributes above are read
  // from the placeholder. CurrentObject moves to the grid straight afterwards.
  delete place;
  CurrentObject = grid;
  return grid;
}

// With 4 columns, 1 of them fixed: column 0 does nothing, 3 moves there and takes the focus, and 9
// takes the focus without moving.
void SetCurrentCol(int col) {
  TQlGrid* g = CurrentGrid();
  if (!g || col < g->FixedCols()) return;
  if (col < g->ColCount()) g->MoveCurrent(col, g->CurrentCell().y(), true);
  g->setFocus();
}

void SetCurrentRow(int row) {
  TQlGrid* g = CurrentGrid();
  if (!g || row < g->FixedRows()) return;
  if (row < g->RowCount()) g->MoveCurrent(g->CurrentCell().x(), row, true);
  g->setFocus();
}

void GetCurrentCell(int& col, int& row) {
  if (TQlGrid* g = CurrentGrid()) col = g->CurrentCell().x(), row = g->CurrentCell().y();
}

void SetRowCount(int count) {
  if (TQlGrid* g = CurrentGrid()) g->SetRowCount(count);
}

void SetColWidth(int col, int width) {
  if (TQlGrid* g = CurrentGrid()) g->SetColWidth(col, width);
}

void SetTitledColWidth(int col, int width) {
  // The title's width is a lower limit: where TextWidth gives 80, a width of 50 becomes 80 and 100
  // stays 100.
  if (TQlGrid* g = CurrentGrid()) g->SetColWidth(col, std::max(width, g->TextWidth(g->CellText(col, 0))));
}

void SetRowHeight(int row, int height) {
  if (TQlGrid* g = CurrentGrid()) g->SetRowHeight(row, height);
}

void SetGridOptions(int32_t options) {
  // Replaces the whole option set, goReadOnly included, whereas the two functions below change
  // that one bit and keep the others.
  if (TQlGrid* g = CurrentGrid()) g->SetOptions(options);
}

void AllowGridEditing() {
  if (TQlGrid* g = CurrentGrid()) g->SetOptions(g->Options() & ~goReadOnly);
}

void ForbidGridEditing() {
  if (TQlGrid* g = CurrentGrid()) g->SetOptions(g->Options() | goReadOnly);
}

// The grid keeps the rule after this call returns, so whatever it captures must live as long as
// the rule is in use.
void SetEditableCells(std::function<bool(int col, int row)> editable) {
  if (TQlGrid* g = CurrentGrid()) g->Editable = std::move(editable);
}

void SetEditOnClick(bool on) {
  if (TQlGrid* g = CurrentGrid()) g->EditOnClick = on;
}

void SetFixedTextColor(uint32_t colour) {
  TQlGrid* g = CurrentGrid();
  if (!g || g->FixedTextColor == colour) return;
  g->FixedTextColor = colour;
  g->RepaintAll();
}

int GridColCount() {
  TQlGrid* g = CurrentGrid();
  return g ? g->ColCount() : 0;
}

int GridRowCount() {
  TQlGrid* g = CurrentGrid();
  return g ? g->RowCount() : 0;
}

std::u16string GetCellText(int col, int row) {
  TQlGrid* g = CurrentGrid();
  return g ? g->CellText(col, row) : std::u16string();
}

void SetCellText(int col, int row, const std::u16string& text) {
  TQlGrid* g = CurrentGrid();
  if (!g) return;
  // Rows are added before any comparison, so even an empty text extends the grid: row 9 in a grid
  // of 5 rows makes 10.
  if (g->RowCount() < row + 1) g->SetRowCount(row + 1);
  if (g->CellText(col, row) == text) {
    g->CloseDropDown();
    return;
  }
  // Tested after the comparison, so writing an equal text closes the drop-down even in the cell
  // being edited. A different text is dropped, and the editor's own text stands.
  if (g->EditorShown() && g->EditingCol() == col && g->EditingRow() == row) return;
  g->SetCell(col, row, text);
  g->CellChanged(col, row);
}

void SetCurrentCellText(const std::u16string& text) {
  if (TQlGrid* g = CurrentGrid()) SetCellText(g->CurrentCell().x(), g->CurrentCell().y(), text);
}

void SetCellData(int col, int row, const std::string& text) {
  TQlGrid* g = CurrentGrid();
  if (!g) return;
  // Unlike SetCellText, this neither adds rows nor compares first, so CellChanged runs even when
  // the data stays the same.
  g->SetCellDataText(col, row, platform::ansiToWide(text));
  g->CellChanged(col, row);
}

void SetCellKind(const std::string& kind, int col, int row) {
  TQlGrid* g = CurrentGrid();
  if (!g) return;
  std::string name = QString::fromStdString(kind).toUpper().toStdString();
  g->SetKind(col, row, name == "COLOR" ? CellKind::Color : name == "BITMAP" ? CellKind::Bitmap
                       : name == "CONTROL" ? CellKind::Control : CellKind::None);
}

void SetCellColor(int col, int row, uint32_t colour) {
  TQlGrid* g = CurrentGrid();
  if (!g || !g->ValidCell(col, row)) return;
  const uint32_t stored = g->OwnColor(col, row);
  // Writing the stored colour back gives the cell a colour of its own even when nothing changes.
  // On an untouched cell, which reads as 0, setting 0 makes it black but leaves Modified alone.
  g->SetOwnColor(col, row, stored);
  if (colour == stored) return;
  g->Modified = true;
  g->SetOwnColor(col, row, colour);
  g->LastChangedCol = col;
  g->LastChangedRow = row;
  g->CellChanged(col, row);
}

void SetCellTextColor(int col, int row, uint32_t colour) {
  TQlGrid* g = CurrentGrid();
  // Here an equal colour returns before anything is stored: setting 0 on a cell without a text
  // colour leaves it without one.
  if (!g || !g->ValidCell(col, row) || colour == g->OwnTextColor(col, row)) return;
  g->Modified = true;
  g->SetOwnTextColor(col, row, colour);
  g->LastChangedCol = col;
  g->LastChangedRow = row;
  g->CellChanged(col, row);
}

void ClearGrid() {
  TQlGrid* g = CurrentGrid();
  if (!g) return;
  // Closing the editor commits its text to the cell, so it comes before the clearing; the other
  // way round, that text would reappear in the emptied grid.
  g->CloseEditor();
  g->ClearCells();
  if (TQlGrid::ImmediateRepaint) g->RepaintAll();
}

void CloseGridEditor() {
  if (TQlGrid* g = CurrentGrid()) g->CloseEditor();
}

bool TakeGridModified() {
  TQlGrid* g = CurrentGrid();
  return g && std::exchange(g->Modified, false);
}

bool TakeGridClicked() {
  TQlGrid* g = CurrentGrid();
  return g && std::exchange(g->DoubleClicked, false);
}

int LastChangedCol() {
  TQlGrid* g = CurrentGrid();
  return g ? g->LastChangedCol : 0;
}

int LastChangedRow() {
  TQlGrid* g = CurrentGrid();
  return g ? g->LastChangedRow : 0;
}

void GetMouseCell(int& col, int& row) {
  TQlGrid* g = CurrentGrid();
  if (!g) return;
  // Handled before the position is read, so that a mouse move still waiting can update LastMouseX
  // and LastMouseY.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 0);
  QPoint cell = g->CellAt(QPoint(g->LastMouseX, g->LastMouseY));
  col = cell.x();
  row = cell.y();
}

void SetGridRedraw(bool on) {
  if (!on) {
    TQlGrid::ImmediateRepaint = false;
    return;
  }
  // Switching on twice must not paint twice, so the second call ends here.
  if (TQlGrid::ImmediateRepaint) return;
  TQlGrid::ImmediateRepaint = true;
  TQlGrid* g = CurrentGrid();
  if (!g) return;
  g->viewport()->repaint();
  // Old and new size are equal: the event makes the grid run its resize handling without a change
  // of size.
  QResizeEvent resize(g->size(), g->size());
  QCoreApplication::sendEvent(g, &resize);
}
