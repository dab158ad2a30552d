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
  // A cell sized for the current zoom.
  std::unique_ptr<Cellule> NewCell();
  void ApplyZoom(Cellule& cell) const;

  // ---- Structure
  void NewGrafcet();
  void ClearCells();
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
  // Every selected cell cleared (their step numbers stay taken); with confirm the user is asked first.
  bool DeleteSelection(bool confirm);
  void ClearSelection(bool repaint);

  // ---- Undo: at most three states of the grid, oldest first
  void PushUndo();
  void Undo();
  bool CanUndo() const { return !undoStates_.empty(); }
  void DropUndo() { undoStates_.clear(); }
  size_t UndoCount() const { return undoStates_.size(); }
  // Brackets a user action: one undo state is kept when the grid changed in between, none otherwise.
  // Steps nest; only the outermost keeps a state.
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
  std::string undoBefore_;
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
