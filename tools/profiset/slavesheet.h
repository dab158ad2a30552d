#pragma once
// The slave grid's content without the screen: 255 rows of 10 columns (Windows-1252 texts) kept in step
// with the slave table's records by the grid's operations: adding a row from a GSD module-list item,
// edits by column, renumbering, erasing, the command of a station. The window copies the cells to its
// grid and asks the questions.
#include <array>
#include <functional>
#include <string>

#include "tools/profiset/slavetable.h"

// Columns of the grid.
enum SlaveColumn { ColRow = 0, ColStation, ColDescription, ColType, ColBytes, ColWord, ColCommand, ColWatchdog,
                   ColComment, ColParams, SlaveColumns };

// The master addresses stations 1..126; the watchdog is sent as one byte.
constexpr int MaxStation = 126;
constexpr int MaxWatchdog = 255;

// Type cells: the head's bitmap cell shows this name.
constexpr const char* HeadType = "PCon";

// A refusal for the error box: caption and text (French, translated by the window).
struct SheetRefusal {
  std::string caption, text;
  explicit operator bool() const { return !text.empty(); }
};

class SlaveSheet {
 public:
  SlaveSheet();

  SlaveTable table;
  bool modified = false;
  std::string vendor;    // of the GSD file last imported
  bool modular = false;  // its modular-station flag

  const std::string& Cell(int col, int row) const { return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
  std::string& Cell(int col, int row) { return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
  bool HeadRow(int row) const { return row >= 1 && row <= SlaveTable::Rows && Cell(ColType, row) == HeadType; }

  // Every record cleared, the cells emptied (row numbers stay).
  void Clear();
  void ClearRecord(int row);
  // The cells of the records as loaded (a record with input and output bytes also fills the next row).
  void ShowRecords();

  int NextStationNumber() const;  // above the highest station, at least 2
  int FreeRows() const;           // rows whose description is empty
  int FirstFreeRow() const;       // 0 when none is
  bool StationNumberUsed(int n) const;
  void RenumberStation(int from, int to);
  void PropagateCommand(int row, const std::string& name);
  void ParsePrmText(int row);
  void EraseRows(int row);
  bool GridIsEmpty() const;

  // A dropped module-list item (a head when head is set) from the GSD file at path: the row(s) added,
  // or the refusal.
  SheetRefusal AddRow(const std::string& path, const std::string& item, bool head);

  // Head rows take edits in columns 1, 7, 8 and 9; other rows in 1, 4, 5, 6, 8 and 9.
  bool Editable(int col, int row) const;
  // The cell's new text typed by the user: the record follows it. A station number or byte count that
  // is no number in range, or a watchdog outside 0..255, is refused: the cell takes its former text back
  // and false is returned. For a station number already used (formerStation, the number the cell held)
  // renumberAll is asked whether every row of that number follows.
  bool CellEdited(int col, int row, const std::string& text, int formerStation,
                  const std::function<bool()>& renumberAll);
  // A variable dropped on a cell: a PLC word (column 5) or a command (column 6) of a module row with a
  // station number; false when nothing changed.
  bool DropVariable(int col, int row, const std::string& name);

 private:
  std::array<std::array<std::string, SlaveColumns>, SlaveTable::Rows + 1> cells_;
};

// The cycle period of the driver saved for a typed value: below 2 it is 2, up to 10 even, above 10 a
// multiple of 10.
int NormalisePeriod(double value);
