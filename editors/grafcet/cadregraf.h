#pragma once
// The grafcet grid: rows of cells in one list (row-major), each holding one symbol of the chart,
// checked against the chart grammar when placed; step numbers, rows, undo history, zoom and scrolling.
// This is the model the grafcet editor control draws and edits; it needs no window (see GrafcetHost).
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editors/grafcet/grafcell.h"
#include "editors/grafcet/grafhost.h"

// One level of the zoom table: sizes in pixels, font size in points.
struct GrafZoomEntry {
  int CellWidth;
  int CellHeight;
  int MarkerSize;
  int FontSize;
  int InnerMargin;
  int Origin;  // OriginX and OriginY
};

inline constexpr int GrafPrintZoom = 4;

// A pixel rectangle, right and bottom excluded.
struct GrafRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  bool Intersects(const GrafRect& r) const { return Left < r.Right && r.Left < Right && Top < r.Bottom && r.Top < Bottom; }
  GrafRect Moved(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
};

// Screen cursor slots the grid shows: the tool bar sets a tool's slot, the grid sets the others.
enum GrafCursor : int {
  gcDefault = 0,
  gcLinkTool = 3,
  gcFinger = 7,  // over a selection, and while it is moved
  gcCommentTool = 9,
  gcHand = 15,   // panning
  gcFirstGrafcetTool = 17,
  gcLastGrafcetTool = 24,
};

// The kind a tool cursor places (17 initial step, 18 step, 19 transition, 20 OR divergence, 21 OR
// convergence, 22 AND divergence, 23 AND convergence, 24 jump, 3 link, 9 comment); -1 for no tool.
int GrafToolKind(int cursor);

class TCadreGraf {
 public:
  using Cellule = grafcet::Cellule;

  explicit TCadreGraf(GrafcetHost* host = nullptr);
  ~TCadreGraf();
  TCadreGraf(const TCadreGraf&) = delete;
  TCadreGraf& operator=(const TCadreGraf&) = delete;

  // ---- State
  std::string ObjectName;
  std::string FileName;
  std::string GrafName;
  int32_t RangeX = 0, RangeY = 0;
  int32_t ScrollX = 0, ScrollY = 0;
  int32_t TargetX = 0, TargetY = 0;
  int32_t ClientW = 0, ClientH = 0;
  int32_t VirtualW = 1200, VirtualH = 2400;
  bool ShowGrid = false;
  int32_t FileVersion = 2;
  bool Online = false;
  int32_t FirstVisible = -1;
  std::vector<std::string> UsesList;
  std::vector<std::unique_ptr<Cellule>> Cells;
  int32_t RowCount = 0;
  Cellule* Current = nullptr;
  uint8_t Zoom = 2;
  bool Modified = false;
  int32_t ColCount = 16;
  int32_t OriginX = 8, OriginY = 8;
  bool HasSelection = false;
  std::array<uint8_t, MaxStepNumbers> UsedSteps{};
  bool Damaged = false;
  // The unit source the user agreed to overwrite when naming the grafcet (empty when none).
  std::string PasOverwriteAllowed;
  // The screen cursor slot shown over the grid (GrafCursor or a tool's slot).
  int32_t Cursor = gcDefault;
  // The current tool must end: the tool bar takes the request and sets its default tool.
  bool ToolResetRequested = false;
  // The mouse operation under way, its points (client coordinates) and the rectangle being moved.
  bool MovingSelection = false, SelectingRect = false, Panning = false;
  int32_t AnchorX = 0, AnchorY = 0, LastX = 0, LastY = 0;
  GrafRect DragRect;
  // Where the next search goes on (nullptr: from the first cell).
  Cellule* SearchCell = nullptr;
  // Level 4 of the zoom table, recomputed by printing for the page.
  GrafZoomEntry PrintZoom{500, 500, 50, 10, 150, 10};
  // Page number -> index of the page's first cell, from the last preview or print.
  std::map<int, int> PageStarts;

  GrafcetHost& Host() const { return *host_; }
  const GrafZoomEntry& ZoomEntry() const;

  // ---- Cells and rows
  Cellule* CellAt(int row, int column) const;
  int RowOf(const Cellule* cell) const { return cell ? cell->Index / ColCount : -1; }
  int ColumnOf(const Cellule* cell) const { return cell ? cell->Index % ColCount : -1; }
  void SetCurrent(Cellule* cell);
  // The cell's rectangle in client coordinates (the grid's scrolled by the scroll position).
  GrafRect ClientRect(const Cellule& cell) const;
  // The cell under a client point, searched from FirstVisible on; nullptr when none.
  Cellule* CellAtPoint(int x, int y) const;
  void SetCursor(int slot);
  // A cell sized for the current zoom.
  std::unique_ptr<Cellule> NewCell();
  void ApplyZoom(Cellule& cell) const;

  // ---- Structure
  void NewGrafcet();
  void ClearCells();
  // An empty row at the end; the diagram keeps its modified flag.
  bool AddRow(bool repaint);
  bool InsertRow(Cellule* cell);
  bool DeleteRow(Cellule* cell);
  void AppendRow();
  // 0 left, 1 right, 2 up, 3 down; down from the last row adds a row first.
  bool MoveCurrent(int direction);
  // Neighbours, position flags and pixel positions; sets Modified unless keepModified.
  void LayoutCells(bool keepModified = false);

  // ---- Editing
  // Places kind on the cell after the grammar check; a refused symbol shows its error and changes
  // nothing. With undo, one undo state is kept when the grid changed.
  bool PlaceCell(uint8_t kind, Cellule* cell, bool withUndo);
  // The lowest free step number; -1 when every number is taken.
  int FirstFreeStep() const;
  // Marks a step number taken; false when it is outside the numbers a grid can hold.
  bool MarkStepUsed(int32_t number);
  // The number of the step reached highest up the chart from the cell; -1 when none.
  static int DefaultJumpTarget(const Cellule* cell);
  void RenumberSteps();
  void SetShowGrid(bool on);
  // ---- Selection and the cell clipboard (shared by every grid)
  // Every selected cell cleared (their step numbers stay taken); with confirm the user is asked first.
  // No repaint: the callers repaint.
  bool DeleteSelection(bool confirm);
  // Nothing selected; over a selection the finger cursor asks for the tool's end.
  void ClearSelection(bool repaint);
  // Selects the cells (from FirstVisible on) that meet the band, in client coordinates; nothing while the
  // band is at most 9 pixels wide. True when a cell's selection changed.
  bool SelectInRect(const GrafRect& band);
  // The rectangle of rows and columns that holds the selected cells into the clipboard.
  void CopySelection();
  // The clipboard's selected cells laid out from the current cell; Renumber gives steps new numbers.
  // A renumbering paste without enough free numbers shows a message and changes nothing.
  void PasteCells(bool withUndo, bool renumber);
  // The selection moved to the cell at the rectangle's top-left corner (client coordinates), keeping
  // its step numbers; the clipboard is emptied.
  void DropSelection(const GrafRect& rect);
  static void ClearClipboard();
  static int ClipboardRows();
  static int ClipboardColumns();

  // ---- Online display of the running program's steps
  // Switches the display; the loader's program of this grafcet runs while it is on.
  void SetOnlineMode(bool on);
  // Repaints the visible steps whose live state changed (while the window is shown).
  void RefreshLiveSteps();
  // The live state of a step cell read from the running program; true when it changed.
  bool UpdateLiveState(Cellule& cell);

  // ---- Undo: at most three states of the grid, oldest first
  void PushUndo();
  void Undo();
  bool CanUndo() const { return !undoStates_.empty(); }
  void DropUndo() { undoStates_.clear(); }
  size_t UndoCount() const { return undoStates_.size(); }
  // Brackets a user action: the state before it is pushed when the outermost step begins, and stays
  // in the history even when the action is then refused. Steps nest; inner ones push nothing.
  void BeginUndoStep();
  void EndUndoStep();
  // Version, rows, columns and every cell record: the undo image without the Modified byte.
  std::string StateBytes() const;

  // ---- Zoom and scrolling
  void ZoomIn();
  void ZoomOut();
  void SetZoom(int level, bool growing);
  // Scroll positions clamped to 1 .. range.
  void ScrollTo(int x, int y);
  void SetClientSize(int width, int height);
  void BringIntoView(const Cellule* cell);

 private:
  void UpdateRanges();

  GrafcetHost defaultHost_;
  GrafcetHost* host_;
  std::deque<std::string> undoStates_;
  int undoDepth_ = 0;
};

// Scope of one user action's undo step.
class GrafUndoStep {
 public:
  GrafUndoStep(TCadreGraf& grid, bool active) : grid_(active ? &grid : nullptr) {
    if (grid_) grid_->BeginUndoStep();
  }
  ~GrafUndoStep() {
    if (grid_) grid_->EndUndoStep();
  }
  GrafUndoStep(const GrafUndoStep&) = delete;
  GrafUndoStep& operator=(const GrafUndoStep&) = delete;

 private:
  TCadreGraf* grid_;
};

// The table of zoom levels 0 to 3 (level 4 is the grid's print layout).
const GrafZoomEntry& GrafZoomLevel(int level);
