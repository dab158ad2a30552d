#pragma once
// The applicom station table: for each DP station 0 to 128 an input row and an output row, each with
// its I/O choice, number of bytes, PLC variable and comment (Windows-1252 texts). It is kept in
// PC5412.Cfg of the project folder, one cell per line, rows in order and columns within each row.
#include <array>
#include <string>

constexpr int StationCount = 129;
constexpr int TableRows = 2 * StationCount;  // row 2n + 1 is station n's input row, 2n + 2 its output row
constexpr int TableColumns = 4;

enum TableColumn { IoColumn = 0, BytesColumn = 1, WordsColumn = 2, CommentColumn = 3 };

struct StationTable {
  // Cells of rows 1 to TableRows (index row - 1).
  std::array<std::array<std::string, TableColumns>, TableRows> Cells;

  std::string& Cell(int row, int column) { return Cells[size_t(row - 1)][size_t(column)]; }
  const std::string& Cell(int row, int column) const { return Cells[size_t(row - 1)][size_t(column)]; }
};

inline int StationOfRow(int row) { return (row - 1) / 2; }
inline bool IsOutputRow(int row) { return row % 2 == 0; }

// Whether an NB Bytes text is a decimal integer, a sign and blanks around it allowed.
bool IsByteCountText(const std::string& text);
// The byte count of an NB Bytes text: its integer modulo 256, in 0..255; 0 for any other text.
int ByteCount(const std::string& text);
// The row exchanges bytes: an I/O choice, a variable and a byte count other than 0.
bool RowInUse(const StationTable& table, int row);

// Every cell of the table, one per line ended by CR LF (all rows: the last stations are kept).
std::string StationTableText(const StationTable& table);
// Replaces the file with StationTableText. 0, or the errno of the failed write.
int SaveStationTable(const std::string& path, const StationTable& table);
// Fills the table from the file's lines in the same order; a shorter file (such as one that stops after
// station 125) leaves the remaining cells empty. False when the file cannot be read.
bool LoadStationTable(const std::string& path, StationTable& table);
