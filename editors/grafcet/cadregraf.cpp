// The grid's structure: cells and rows, layout, zoom and scrolling.
#include "editors/grafcet/cadregraf.h"

#include <algorithm>

namespace {

// Indexed by the zoom level. The first number doubles from row to row (30, 60, 120, 240), in
// keeping with the doubling and halving in SetZoom.
const GrafZoomEntry kZoomLevels[4] = {
    {30, 7, 2, 2, 1, 3},
    {60, 15, 6, 6, 2, 4},
    {120, 30, 8, 8, 3, 8},
    {240, 60, 16, 16, 6, 16},
};

// Width of the widest line of a text.
int WidestLine(const GrafcetHost& host, const std::string& text, int pointSize) {
  int widest = 0;
  size_t start = 0;
  // The last line has no line feed, so its end is the size, start becomes size + 1 and the loop
  // stops. An empty text gives 0.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) widest = std::max(widest, host.TextWidth(line, pointSize));
    start = end + 1;
  }
  return widest;
}

}  // namespace

// A level outside 0 to 3 takes the nearest entry, so 7 gives the same as 3.
const GrafZoomEntry& GrafZoomLevel(int level) { return kZoomLevels[std::clamp(level, 0, 3)]; }

// Without a host the built-in default takes its place, so host_ is not null and the methods use it
// without a test.
TCadreGraf::TCadreGraf(GrafcetHost* host) : host_(host ? host : &defaultHost_) {}

TCadreGraf::~TCadreGraf() = default;

const GrafZoomEntry& TCadreGraf::ZoomEntry() const {
  return Zoom == GrafPrintZoom ? PrintZoom : GrafZoomLevel(Zoom);
}

// ---- Cells and rows

TCadreGraf::Cellule* TCadreGraf::CellAt(int row, int column) const {
  if (row < 0 || row >= RowCount || column < 0 || column >= ColCount) return nullptr;
  // Cells are stored row by row: with 16 columns, row 2 column 3 is cell 2 * 16 + 3 = 35. The null
  // returned outside the grid lets LayoutCells ask for neighbours beyond the edges.
  size_t i = static_cast<size_t>(row) * ColCount + column;
  return i < Cells.size() ? Cells[i].get() : nullptr;
}

// Writes to the old current cell, so that cell must still exist; code that destroys it sets
// Current to null directly instead.
void TCadreGraf::SetCurrent(Cellule* cell) {
  if (Current) Current->IsCurrent = false;
  Current = cell;
  if (Current) Current->IsCurrent = true;
}

GrafRect TCadreGraf::ClientRect(const Cellule& cell) const {
  int left = cell.Left - ScrollX, top = cell.Top - ScrollY;
  return {left, top, left + cell.Width, top + cell.Height};
}

TCadreGraf::Cellule* TCadreGraf::CellAtPoint(int x, int y) const {
  GrafRect point{x, y, x + 1, y + 1};
  // From the first painted cell on; from the start when the view scrolled back since the last paint.
  size_t first = static_cast<size_t>(std::clamp(FirstVisible, 0, static_cast<int>(Cells.size())));
  for (size_t from : {first, size_t{0}}) {
    for (size_t i = from; i < Cells.size(); ++i)
      if (ClientRect(*Cells[i]).Intersects(point)) return Cells[i].get();
    // When the first pass already began at 0, a second would search the same cells again.
    if (from == 0) break;
  }
  return nullptr;
}

void TCadreGraf::SetCursor(int slot) {
  if (Cursor == slot) return;
  Cursor = slot;
  host_->CursorChanged();
}

int GrafToolKind(int cursor) {
  // The order must follow the cursor numbers from gcFirstGrafcetTool on, since the cursor's
  // distance from it is the index.
  static const uint8_t kTools[] = {gkInitialStep, gkStep, gkTransition, gkOrDivergence,
                                   gkOrConvergence, gkAndDivergence, gkAndConvergence, gkJump};
  if (cursor >= gcFirstGrafcetTool && cursor <= gcLastGrafcetTool) return kTools[cursor - gcFirstGrafcetTool];
  if (cursor == gcLinkTool) return gkLink;
  if (cursor == gcCommentTool) return gkComment;
  return -1;
}

std::unique_ptr<TCadreGraf::Cellule> TCadreGraf::NewCell() {
  auto cell = std::make_unique<Cellule>(this);
  // A provisional place; LayoutCells sets the real one once the cell is in the grid.
  cell->Left = cell->Top = 8;
  ApplyZoom(*cell);
  return cell;
}

// Sets sizes, not positions: those add up the sizes of neighbours, so LayoutCells has to follow
// when cells in the grid change size.
void TCadreGraf::ApplyZoom(Cellule& cell) const {
  const GrafZoomEntry& z = ZoomEntry();
  cell.Width = z.CellWidth;
  cell.Height = z.CellHeight;
  cell.MarkerSize = z.MarkerSize;
  cell.TextHeight = host_->TextHeight("W", z.FontSize);
}

// ---- Structure

void TCadreGraf::ClearCells() {
  Cells.clear();
  UsesList.clear();
  RowCount = 0;
  // Set directly, not through SetCurrent, which would write to a cell destroyed by the clear
  // above.
  Current = nullptr;
  SearchCell = nullptr;
  ColCount = 16;
  HasSelection = false;
  MovingSelection = SelectingRect = Panning = false;
  FileVersion = 2;
}

void TCadreGraf::NewGrafcet() {
  ClearCells();
  // With Current null, adding the first row also makes its first cell current.
  AddRow(false);
  DropUndo();
  Modified = false;
  FileName.clear();
  host_->SetCaption("");
  ScrollTo(0, 0);
  UsedSteps.fill(0);
  host_->Repaint();
}

bool TCadreGraf::AddRow(bool repaint) {
  for (int j = 0; j < ColCount; ++j) Cells.push_back(NewCell());
  ++RowCount;
  // An empty row at the end, where the pointer or the caret went, changes nothing of the diagram.
  LayoutCells(true);
  if (!Current && !Cells.empty()) SetCurrent(Cells.front().get());
  if (repaint) host_->Repaint();
  return true;
}

bool TCadreGraf::InsertRow(Cellule* cell) {
  int row = RowOf(cell);
  if (row <= 0) return false;
  GrafUndoStep step(*this, true);
  auto at = Cells.begin() + static_cast<std::ptrdiff_t>(row) * ColCount;
  std::vector<std::unique_ptr<Cellule>> fresh;
  for (int j = 0; j < ColCount; ++j) fresh.push_back(NewCell());
  // The cells are unique_ptr and cannot be copied, so the new row is moved in; the row that stood
  // here goes down by one.
  Cells.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  ++RowCount;
  LayoutCells();
  host_->Repaint();
  return true;
}

bool TCadreGraf::DeleteRow(Cellule* cell) {
  int row = RowOf(cell);
  if (row <= 0) return false;
  GrafUndoStep step(*this, true);
  if (HasSelection) {
    if (!DeleteSelection(true)) return false;
  } else {
    // The deleted row's cells leave the grid: the current cell moves to the same column of the row
    // that takes the row's place (or of the row above when it was the last).
    int column = ColumnOf(Current);
    // Noted before the erase, after which Current would point to a destroyed cell.
    bool currentGoes = RowOf(Current) == row;
    if (currentGoes) Current = nullptr;
    if (RowOf(SearchCell) == row) SearchCell = nullptr;
    auto first = Cells.begin() + static_cast<std::ptrdiff_t>(row) * ColCount;
    Cells.erase(first, first + ColCount);
    --RowCount;
    LayoutCells();
    // Deleting row 4 of rows 0 to 4 leaves RowCount at 4, and min(4, 3) picks row 3. Row 0 is
    // refused above, so a row remains.
    if (currentGoes) SetCurrent(CellAt(std::min(row, RowCount - 1), column));
  }
  Modified = true;
  host_->Repaint();
  return true;
}

void TCadreGraf::AppendRow() {
  AddRow(false);
  Modified = true;  // the user's own command
  SetCurrent(CellAt(RowCount - 1, 0));
  BringIntoView(Current);
  host_->Repaint();
}

bool TCadreGraf::MoveCurrent(int direction) {
  if (!Current) return false;
  // Going down from the last row makes a new one, so this direction finds a cell; the other three
  // stop at the edge and return false.
  if (direction == 3 && !Current->DownCell) AddRow(false);
  Cellule* next = nullptr;
  switch (direction) {
    case 0: next = Current->LeftCell; break;
    case 1: next = Current->RightCell; break;
    case 2: next = Current->UpCell; break;
    case 3: next = Current->DownCell; break;
  }
  if (!next) return false;
  Current->Selected = false;
  SetCurrent(next);
  BringIntoView(Current);
  host_->Repaint();
  return true;
}

// Goes row by row, left to right, because a cell's place comes from its left or upper neighbour,
// which must be laid out first. Cells must already hold RowCount * ColCount cells, as they are
// used without a null test.
void TCadreGraf::LayoutCells(bool keepModified) {
  int right = 0, bottom = 0;
  int last = ColCount - 1;
  for (int i = 0; i < RowCount; ++i) {
    for (int j = 0; j < ColCount; ++j) {
      Cellule* c = CellAt(i, j);
      c->Index = i * ColCount + j;
      c->LeftCell = CellAt(i, j - 1);
      c->RightCell = CellAt(i, j + 1);
      c->UpCell = CellAt(i - 1, j);
      c->DownCell = CellAt(i + 1, j);
      c->FirstRow = i == 0;
      c->FirstColumn = j == 0;
      c->LastColumn = j == last;
      c->Left = c->LeftCell ? c->LeftCell->Left + c->LeftCell->Width : OriginX;
      if (c->LeftCell) c->Top = c->LeftCell->Top;
      else c->Top = c->UpCell ? c->UpCell->Top + c->UpCell->Height : OriginY;
      right = std::max(right, c->Left + c->Width);
      bottom = std::max(bottom, c->Top + c->Height);
    }
  }
  if (!keepModified) Modified = true;
  // The print zoom leaves the view's size and scroll ranges as they were.
  if (Zoom == GrafPrintZoom) return;
  // The widest line of text in the last column is added to the width, so that text running on past
  // the grid's right edge can be scrolled to.
  int widest = 0;
  for (int i = 0; i < RowCount; ++i)
    widest = std::max(widest, WidestLine(*host_, CellAt(i, last)->Text, ZoomEntry().FontSize));
  VirtualW = right + widest;
  VirtualH = bottom;
  UpdateRanges();
}

// ---- Zoom

void TCadreGraf::ZoomIn() {
  switch (Zoom) {
    case 0: SetZoom(1, true); break;
    case 1: SetZoom(2, true); break;
    case 2: SetZoom(3, true); break;
    case GrafPrintZoom: SetZoom(2, true); break;
    default: break;
  }
}

void TCadreGraf::ZoomOut() {
  switch (Zoom) {
    case 1: SetZoom(0, false); break;
    case 2: SetZoom(1, false); break;
    case 3: case GrafPrintZoom: SetZoom(2, false); break;
    default: break;
  }
}

void TCadreGraf::SetZoom(int level, bool growing) {
  // The level comes first because ZoomEntry reads it, then the cell sizes, and then LayoutCells,
  // which sums them into positions.
  Zoom = static_cast<uint8_t>(level);
  OriginX = OriginY = ZoomEntry().Origin;
  if (growing) {
    VirtualW *= 2;
    VirtualH *= 2;
  } else {
    VirtualW /= 2;
    VirtualH /= 2;
  }
  for (auto& c : Cells) ApplyZoom(*c);
  LayoutCells(true);
  UpdateRanges();
  BringIntoView(Current);
  host_->Repaint();
}

// ---- Scrolling

void TCadreGraf::UpdateRanges() {
  RangeX = std::max(0, VirtualW - ClientW);
  RangeY = std::max(0, VirtualH - ClientH);
  host_->UpdateScrollBars();
}

void TCadreGraf::SetClientSize(int width, int height) {
  ClientW = width;
  ClientH = height;
  UpdateRanges();
}

void TCadreGraf::ScrollTo(int x, int y) {
  // The smallest position is 1, not 0: ScrollTo(0, 0) gives 1, even when the range is 0.
  ScrollX = std::clamp(x, 1, std::max(1, RangeX));
  ScrollY = std::clamp(y, 1, std::max(1, RangeY));
  host_->UpdateScrollBars();
  host_->Repaint();
}

void TCadreGraf::BringIntoView(const Cellule* cell) {
  if (!cell) return;
  int thumb = host_->ScrollThumbSize();
  int visibleRight = ScrollX + ClientW - thumb;
  int visibleBottom = ScrollY + ClientH - thumb;
  TargetX = ScrollX;
  TargetY = ScrollY;
  // With ScrollX 1, ClientW 400 and a thumb of 16, visibleRight is 385. A cell at 360, 60 wide
  // with a marker of 30, reaches 390, so TargetX is 1 + 360 + 60 - 385 + 10 = 46; the visible part
  // then ends at 430, 10 past the cell's edge at 420.
  if (cell->Left + cell->MarkerSize > visibleRight) TargetX = ScrollX + cell->Left + cell->Width - visibleRight + 10;
  else if (cell->Left < ScrollX) TargetX = cell->Left;
  if (cell->Top + cell->MarkerSize > visibleBottom) TargetY = ScrollY + cell->Top + cell->Height - visibleBottom + 10;
  else if (cell->Top < ScrollY) TargetY = cell->Top;
  // A target at the grid's origin goes on to 0, so the margin before the first cell shows too.
  if (TargetX < 0 || TargetX == OriginX) TargetX = 0;
  if (TargetY < 0 || TargetY == OriginY) TargetY = 0;
  ScrollTo(TargetX, TargetY);
}
