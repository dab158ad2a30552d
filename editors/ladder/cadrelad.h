#pragma once
// The ladder grid: rows of cells in one list (row-major), segments (rungs) started by header rows,
// function blocks, vertical links, the selection, the shared cell clipboard and the undo history.
// This is the model the ladder editor control draws and edits; it needs no window (see LadderHost and
// LadderFontMetrics).
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editors/ladder/cellule.h"
#include "editors/ladder/laddergeometry.h"
#include "editors/ladder/ladderhost.h"
#include "unit32/files/bytestream.h"

struct GridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TCadreLad {
 public:
  explicit TCadreLad(LadderHost* host = nullptr, const LadderFontMetrics* metrics = nullptr);
  ~TCadreLad();
  TCadreLad(const TCadreLad&) = delete;
  TCadreLad& operator=(const TCadreLad&) = delete;

  // ---- State
  std::string FileName;
  int32_t RowCount = 0;
  int32_t ColumnCount = 12;
  std::vector<std::unique_ptr<Cellule>> Cells;
  Cellule* Current = nullptr;
  bool Modified = false;
  int FileVersion = 2;
  int ZoomLevel = 2;
  int OriginX = 8, OriginY = 8;
  int VirtualWidth = 1200, VirtualHeight = 2400;
  bool ShowGrid = false;
  bool OnlineMode = false;
  bool SelectionExists = false;
  bool LoadDamaged = false;
  Cellule* FindCursor = nullptr;
  // Page number -> index of the page's first cell, from the last preview or print.
  std::map<int, int> PageStarts;

  const ZoomGeometry& Geometry() const;
  // The print layout's geometry (level 4), set by printing before it switches to that level.
  void SetPrintGeometry(const ZoomGeometry& geometry) { printGeometry_ = geometry; }

  // ---- Cells and rows
  Cellule* CellAt(int row, int column) const;
  int IndexOf(const Cellule* cell) const;
  int RowOf(const Cellule* cell) const;
  int ColumnOf(const Cellule* cell) const;
  Cellule* RowStart(const Cellule* cell) const;
  int CoilColumnIndex() const { return ColumnCount - 2; }
  int LastColumnIndex() const { return ColumnCount - 1; }
  void SetCurrent(Cellule* cell);

  // ---- Structure
  void ClearGrid();
  void NewLadder();
  bool AddRow(bool repaint, bool checkLimit);
  void Relayout();
  void RenumberSegments();

  // ---- Segment arithmetic (from the first cell of a row)
  bool IsSegmentHeaderRow(const Cellule* cell) const;
  int RowsBelowInSegment(const Cellule* cell) const;
  int SegmentRowCount(const Cellule* cell) const;
  int SegmentRowIndex(const Cellule* cell) const;
  Cellule* SegmentEnd(const Cellule* cell) const;
  Cellule* NextSegmentStart(const Cellule* cell) const;
  bool RowIsBlank(const Cellule* cell) const;
  bool RowCrossesBlockBody(const Cellule* cell) const;
  bool ColumnHoldsBlock(const Cellule* cell, bool anyPart) const;

  // ---- Editing (each a single user action with at most one undo state)
  bool PlaceElement(uint8_t kind, Cellule*& cell, bool pushUndo);
  bool PlaceBlock(const std::string& typeName);
  bool InsertRow(Cellule* cell);
  bool InsertRowAtCursor() { return InsertRow(Current); }
  void AddRowAtEnd();
  bool InsertColumn(Cellule* cell);
  bool DeleteCell(Cellule* cell);
  bool DeleteRow(Cellule* cell);
  bool DeleteColumn(Cellule* cell);
  void NewSegment();
  bool EnsureRows(int rows);
  // The link drawn from start to end: wires along a row, branches down a column.
  void ConnectCells(Cellule* start, Cellule* end);
  bool InvertModuleInput();
  bool SetProgramText(Cellule* cell, const std::string& code);
  int NextProgramNumber() const;
  void StepRight();

  // ---- Selection and the cell clipboard (shared by every grid of the program)
  void ClearSelection();
  void SelectInRect(const GridRect& rect, int firstIndex);
  bool SelectionBounds(GridRect& bounds) const;
  void CopySelection();
  void PasteCells(bool pushUndo);
  bool DeleteSelection(bool ask);
  void DropSelectionAt(const GridRect& rect);
  static void ClearClipboard();
  static int ClipboardWidth();
  static int ClipboardHeight();

  // ---- Mnemonics
  void LookUpMnemonic(Cellule* cell);
  void RefreshMnemonics();

  // ---- Undo: states of the grid as written to a file, followed by the Modified flag
  void PushUndo();
  void Undo();
  bool CanUndo() const { return !undoStates_.empty(); }
  void ClearUndo() { undoStates_.clear(); }
  size_t UndoCount() const { return undoStates_.size(); }
  // Brackets a user action: the state before it is pushed when the outermost step begins, and stays
  // in the history even when the action is then refused. Steps nest; inner ones push nothing.
  void BeginUndoStep();
  void EndUndoStep();
  std::string StateBytes() const;

  // ---- Ladder file
  // Saves under FileName (a non-empty argument) or under a name asked for (an empty one). Modified is
  // cleared only when the file was written.
  bool SaveLadder(const std::string& name);
  std::string SelectLadderSaveName(const std::string& proposed);
  // Replaces the content by the file's; a damaged record offers the .Bak copy. A header of another
  // version, or with counts that the file cannot hold, is not recognised and leaves the content as it
  // was. True when a ladder was loaded; the file name takes the letter case the file has on disk.
  bool LoadLadder(const std::string& fileName);
  bool LoadLadderV1(ByteReader& in);
  // The .Pas the user agreed to overwrite when choosing the ladder's name (empty when none).
  const std::string& PasOverwriteAllowed() const { return pasOverwriteAllowed_; }

  // ---- Compiling
  // Saves, generates <project folder>/<name>.Pas, compiles it into <name>.KPU keeping the unit's
  // period, and deletes the source; with load, the run-time reloads the unit. True when compiled.
  bool CompileLadder(bool load);

  // ---- Zoom
  void ZoomIn();
  void ZoomOut();

  // ---- Cells created and measured with the current zoom geometry
  std::unique_ptr<Cellule> NewCell();
  void ApplyGeometry(Cellule* cell) const;
  int WidestLastColumnText() const;

 private:
  void MeasureZoomFont();
  void RemoveRow(int row);
  void RemoveBlankRow(Cellule* cell);
  bool PlaceElementRaw(uint8_t kind, Cellule*& cell);
  void AppendSegmentRow();
  bool OfferBackup(const std::string& fileName);
  void ConvertV1Record(uint8_t code, Cellule* target, int row);
  void SetZoomLevel(int level, bool growing);

  LadderHost defaultHost_;
  EstimatedFontMetrics defaultMetrics_;
  LadderHost* host_;
  const LadderFontMetrics* metrics_;
  ZoomGeometry printGeometry_;
  int cellWidth_ = 55;   // measured width of "LADDERBB" in the zoom font
  int textHeight_ = 0;   // measured height of "W" in the zoom font
  bool backupLoaded_ = false;
  std::string pasOverwriteAllowed_;
  std::deque<std::string> undoStates_;
  int undoDepth_ = 0;
};

// The undo step of one user action, as a scope.
class UndoStep {
 public:
  explicit UndoStep(TCadreLad& grid) : grid_(grid) { grid_.BeginUndoStep(); }
  ~UndoStep() { grid_.EndUndoStep(); }
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;

 private:
  TCadreLad& grid_;
};
