// The grid's structure: rows, layout, segments and zoom.
#include "editors/ladder/cadrelad.h"

#include <algorithm>

// A null host or metrics is replaced by the grid's own default member, so the other methods call
// both pointers without a check.
TCadreLad::TCadreLad(LadderHost* host, const LadderFontMetrics* metrics)
    : host_(host ? host : &defaultHost_),
      metrics_(metrics ? metrics : &defaultMetrics_),
      printGeometry_(InitialZoomGeometry(PrintZoomLevel)) {
  const ZoomGeometry& g = Geometry();
  OriginX = OriginY = g.Origin;
  MeasureZoomFont();
}

TCadreLad::~TCadreLad() { ClearClipboard(); }

const ZoomGeometry& TCadreLad::Geometry() const {
  return ZoomLevel == PrintZoomLevel ? printGeometry_ : InitialZoomGeometry(ZoomLevel);
}

// ---- Cells and rows

Cellule* TCadreLad::CellAt(int row, int column) const {
  if (row < 0 || row >= RowCount || column < 0 || column >= ColumnCount) return nullptr;
  // Row-major place: with 12 columns, row 2, column 3 is cell 27.
  size_t i = static_cast<size_t>(row) * ColumnCount + column;
  return i < Cells.size() ? Cells[i].get() : nullptr;
}

int TCadreLad::IndexOf(const Cellule* cell) const { return cell ? cell->Index : -1; }
// Index is as fresh as the last Relayout: after rows are added or removed, row and column are
// wrong until it runs again. Cell 27 of a 12-column grid gives row 2 and column 3.
int TCadreLad::RowOf(const Cellule* cell) const { return cell ? cell->Index / ColumnCount : -1; }
int TCadreLad::ColumnOf(const Cellule* cell) const { return cell ? cell->Index % ColumnCount : -1; }

Cellule* TCadreLad::RowStart(const Cellule* cell) const { return cell ? CellAt(RowOf(cell), 0) : nullptr; }

void TCadreLad::SetCurrent(Cellule* cell) {
  // Writes to the old current cell, which must still exist; code that frees cells has to null
  // Current first, as RemoveRow and ClearGrid do.
  if (Current) Current->IsCurrent = false;
  Current = cell;
  if (Current) Current->IsCurrent = true;
}

std::unique_ptr<Cellule> TCadreLad::NewCell() {
  auto cell = std::make_unique<Cellule>(this);
  ApplyGeometry(cell.get());
  return cell;
}

// Uses the width and text height stored by MeasureZoomFont, which must have run for the present
// zoom level.
void TCadreLad::ApplyGeometry(Cellule* cell) const {
  const ZoomGeometry& g = Geometry();
  cell->Width = cellWidth_;
  cell->Height = g.CellHeight;
  cell->MarkSize = g.MarkSize;
  cell->SymbolHalfWidth = g.SymbolHalfWidth;
  cell->SymbolHalfHeight = g.SymbolHalfHeight;
  cell->TextHeight = textHeight_;
}

void TCadreLad::MeasureZoomFont() {
  const ZoomGeometry& g = Geometry();
  textHeight_ = metrics_->TextHeight("W", g.FontSize);
  cellWidth_ = ZoomLevel == PrintZoomLevel ? g.CellWidth : metrics_->TextWidth("LADDERBB", g.FontSize);
}

int TCadreLad::WidestLastColumnText() const {
  int widest = 0;
  int fontSize = Geometry().FontSize;
  for (int r = 0; r < RowCount; ++r)
    if (const Cellule* c = CellAt(r, LastColumnIndex()))
      widest = std::max(widest, metrics_->TextWidth(c->Operand, fontSize));
  return widest;
}

// ---- Structure

void TCadreLad::ClearGrid() {
  // Frees the cells, so Current and FindCursor must be nulled with them. The undo history is left
  // alone; NewLadder empties it itself.
  Cells.clear();
  RowCount = 0;
  ColumnCount = 12;
  Current = nullptr;
  FindCursor = nullptr;
  Modified = false;
  SelectionExists = false;
  FileVersion = 2;
}

void TCadreLad::NewLadder() {
  ClearGrid();
  AddRow(true, false);
  NewSegment();
  ClearUndo();
  // AddRow went through Relayout, which sets Modified, so the flag can be cleared only after the
  // rows are in place.
  Modified = false;
  FileName.clear();
  host_->SetCaption("");
  host_->MakeVisible(Cells.empty() ? nullptr : Cells.front().get());
}

bool TCadreLad::AddRow(bool repaint, bool checkLimit) {
  // Tested before anything changes, so a refusal leaves the grid as it was. Below a header the
  // sixteenth row is still accepted (15 > 15 is false) and the seventeenth refused.
  if (checkLimit && !Cells.empty() && SegmentRowCount(Cells.back().get()) > 15) return false;
  MeasureZoomFont();
  bool wasEmpty = Cells.empty();
  for (int c = 0; c < ColumnCount; ++c) Cells.push_back(NewCell());
  if (wasEmpty) {
    Current = nullptr;
    SetCurrent(Cells.front().get());
  }
  // Raised once the row's cells are in the list, and before Relayout, which walks RowCount rows.
  ++RowCount;
  Relayout();
  if (repaint) host_->Repaint();
  return true;
}

// Rebuilds index, neighbour links, column flags and positions from the list order alone. Going row
// by row, left to right, it finds the left and upper neighbours already placed, and these receive
// their Right and Down links from the later cell.
void TCadreLad::Relayout() {
  int maxRight = 0, maxBottom = 0;
  for (int r = 0; r < RowCount; ++r) {
    for (int c = 0; c < ColumnCount; ++c) {
      Cellule* cell = CellAt(r, c);
      cell->Index = r * ColumnCount + c;
      cell->Grid = this;
      cell->Right = cell->Left = cell->Up = cell->Down = nullptr;
      cell->FirstColumn = c == 0;
      // With 12 columns the coils stand in column 10 and column 11 is the last.
      cell->CoilColumn = c == ColumnCount - 2;
      cell->LastColumn = c == ColumnCount - 1;
      if (c == 0) {
        cell->X = OriginX;
        if (r == 0) cell->Y = OriginY;
      } else {
        Cellule* left = CellAt(r, c - 1);
        left->Right = cell;
        cell->Left = left;
        cell->X = left->X + left->Width;
        cell->Y = left->Y;
        // Must come before the maxRight step below; ApplyGeometry puts the normal width back when
        // the zoom level changes.
        if (ZoomLevel == PrintZoomLevel && cell->LastColumn) cell->Width = printGeometry_.CellWidth * 3;
      }
      if (r > 0) {
        Cellule* up = CellAt(r - 1, c);
        up->Down = cell;
        cell->Up = up;
        cell->Y = up->Y + up->Height;
      }
      maxRight = std::max(maxRight, cell->X + cell->Width);
      maxBottom = std::max(maxBottom, cell->Y + cell->Height);
    }
  }
  // Set even when no content changed; a caller that only moves cells on the screen must save and
  // restore it, as SetZoomLevel does.
  Modified = true;
  if (ZoomLevel != PrintZoomLevel) {
    VirtualWidth = maxRight + WidestLastColumnText();
    VirtualHeight = maxBottom;
  }
  // Segment numbers follow every change of structure.
  RenumberSegments();
}

void TCadreLad::RenumberSegments() {
  int n = 0;
  for (int r = 0; r < RowCount; ++r) {
    Cellule* first = CellAt(r, 0);
    if (first->Kind == lk::SegmentStart) first->SegmentNumber = ++n;
  }
}

// Leaves the neighbouring rows with links to freed cells and the later rows with old indexes, so
// Relayout must follow before either is used. The row must exist.
void TCadreLad::RemoveRow(int row) {
  auto first = Cells.begin() + static_cast<ptrdiff_t>(row) * ColumnCount;
  for (auto it = first; it != first + ColumnCount; ++it) {
    if (it->get() == Current) Current = nullptr;
    if (it->get() == FindCursor) FindCursor = nullptr;
  }
  Cells.erase(first, first + ColumnCount);
  --RowCount;
}

// ---- Segment arithmetic

bool TCadreLad::IsSegmentHeaderRow(const Cellule* cell) const {
  const Cellule* first = RowStart(cell);
  return first && first->Kind == lk::SegmentStart;
}

int TCadreLad::RowsBelowInSegment(const Cellule* cell) const {
  int n = 0;
  for (int r = RowOf(cell) + 1; r < RowCount && CellAt(r, 0)->Kind != lk::SegmentStart; ++r) ++n;
  return n;
}

// Climbs to the header, then counts the rows under it without the header: header in row 3 and next
// header in row 7 give 3 from any row between. A null cell gives 0.
int TCadreLad::SegmentRowCount(const Cellule* cell) const {
  int r = RowOf(cell);
  while (r > 0 && CellAt(r, 0)->Kind != lk::SegmentStart) --r;
  if (r < 0) return 0;
  const Cellule* top = CellAt(r, 0);
  // Rows above the first header (a grid being built) count as a segment of their own.
  return RowsBelowInSegment(top) + (top->Kind == lk::SegmentStart ? 0 : 1);
}

int TCadreLad::SegmentRowIndex(const Cellule* cell) const {
  int r = RowOf(cell);
  int h = r;
  while (h >= 0 && CellAt(h, 0)->Kind != lk::SegmentStart) --h;
  return r - h;  // a header row itself: 0; without a header above: the row number + 1
}

// Despite the name, this is the cell in the next segment's header row, same column; only in the
// last segment is it a cell of the segment's own last row.
Cellule* TCadreLad::SegmentEnd(const Cellule* cell) const {
  int c = ColumnOf(cell);
  for (int r = RowOf(cell) + 1; r < RowCount; ++r)
    if (CellAt(r, 0)->Kind == lk::SegmentStart) return CellAt(r, c);
  return CellAt(RowCount - 1, c);
}

Cellule* TCadreLad::NextSegmentStart(const Cellule* cell) const {
  int c = ColumnOf(cell);
  for (int r = RowOf(cell) + 1; r < RowCount; ++r)
    if (CellAt(r, 0)->Kind == lk::SegmentStart) return CellAt(r, c);
  return nullptr;
}

bool TCadreLad::RowIsBlank(const Cellule* cell) const {
  const Cellule* c = RowStart(cell);
  if (!c || c->Kind == lk::SegmentStart) return false;
  while (c && !c->CoilColumn && (c->Kind == lk::Empty || c->Kind == lk::Wire) && !c->VerticalLink) c = c->Right;
  return c && c->CoilColumn && (c->Kind == lk::Empty || c->Kind == lk::Wire);
}

// A block's first row does not count, as its cells have the kinds BlockEntry and BlockFirstOutput;
// the rows under it do. The cell must not be null.
bool TCadreLad::RowCrossesBlockBody(const Cellule* cell) const {
  int r = RowOf(cell);
  for (int c = 0; c < ColumnCount - 1; ++c) {
    uint8_t k = CellAt(r, c)->Kind;
    if (k == lk::BlockInput || k == lk::BlockOutput) return true;
  }
  return false;
}

bool TCadreLad::ColumnHoldsBlock(const Cellule* cell, bool anyPart) const {
  int c = ColumnOf(cell);
  for (int r = 0; r < RowCount; ++r) {
    uint8_t k = CellAt(r, c)->Kind;
    if (lk::IsBlockRight(k) || (anyPart && lk::IsBlockKind(k))) return true;
  }
  return false;
}

// ---- Zoom

void TCadreLad::ZoomIn() {
  // Indexed by the present level: 3 is the largest and stays, and the print level 4 returns to 2.
  static const int next[5] = {1, 2, 3, 3, 2};
  if (next[ZoomLevel] != ZoomLevel) SetZoomLevel(next[ZoomLevel], true);
}

void TCadreLad::ZoomOut() {
  static const int next[5] = {0, 0, 1, 2, 2};
  if (next[ZoomLevel] != ZoomLevel) SetZoomLevel(next[ZoomLevel], false);
}

void TCadreLad::SetZoomLevel(int level, bool growing) {
  // Stored first because Geometry and MeasureZoomFont read it. The cells then take their new sizes
  // before Relayout adds these up into positions.
  ZoomLevel = std::clamp(level, 0, PrintZoomLevel);
  const ZoomGeometry& g = Geometry();
  OriginX = OriginY = g.Origin;
  if (growing) {
    VirtualWidth *= 2;
    VirtualHeight *= 2;
  } else {
    VirtualWidth /= 2;
    VirtualHeight /= 2;
  }
  MeasureZoomFont();
  for (auto& cell : Cells) ApplyGeometry(cell.get());
  bool modified = Modified;
  Relayout();
  Modified = modified;
  host_->MakeVisible(Current);
  host_->Repaint();
}
