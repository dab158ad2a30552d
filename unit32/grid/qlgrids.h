#pragma once
// The grid API: form code selects an object by name (SelectFormObject) and then acts on the current
// grid. A grid is created in its form's first pass in place of a placeholder object and is addressed by
// that placeholder's name from then on. Without a current grid every procedure does nothing and every
// getter gives 0, empty or false. Columns and rows count from 0, fixed ones included.
#include <cstdint>
#include <functional>
#include <string>

class TQlGrid;

// The grid that the procedures act on: the program's only grid; else the grid of CurrentForm named like
// the current object; else the last grid of CurrentForm; else nullptr.
TQlGrid* CurrentGrid();

// In the current form's first pass only (else nullptr, nothing changes): replaces the current object by
// a grid with its name, place, font and colours, which becomes the current object.
TQlGrid* CreateGrid(int cols, int rows, int fixedCols, int fixedRows);

// Geometry and options.
void SetCurrentCol(int col);  // from FixedCols on; the grid takes the focus
void SetCurrentRow(int row);
void GetCurrentCell(int& col, int& row);  // unchanged without a grid
void SetRowCount(int count);
void SetColWidth(int col, int width);
// SetColWidth, widened where the column's title (the text of its first row) needs more to read whole.
void SetTitledColWidth(int col, int width);
void SetRowHeight(int row, int height);
void SetGridOptions(int32_t options);
void AllowGridEditing();
void ForbidGridEditing();
// The cells that take typing, by their column and row, from the moment each becomes current (a rule set
// in a pass with Allow/ForbidGridEditing holds only from the pass after a click or key moved there).
void SetEditableCells(std::function<bool(int col, int row)> editable);
void SetEditOnClick(bool on);
void SetFixedTextColor(uint32_t colour);
int GridColCount();
int GridRowCount();

// Cells. Writing below the last row adds rows; writing the text a cell holds only closes the drop-down;
// the cell being edited in place is left alone.
std::u16string GetCellText(int col, int row);
void SetCellText(int col, int row, const std::u16string& text);
void SetCurrentCellText(const std::u16string& text);
void SetCellData(int col, int row, const std::string& text);  // Windows-1252
// "COLOR", "BITMAP" or "CONTROL" in any case; any other name makes the cell plain text.
void SetCellKind(const std::string& kind, int col, int row);
void SetCellColor(int col, int row, uint32_t colour);
void SetCellTextColor(int col, int row, uint32_t colour);
void ClearGrid();
void CloseGridEditor();

// Events and changes.
bool TakeGridModified();
bool TakeGridClicked();
int LastChangedCol();
int LastChangedRow();
// Handles one pending message, then gives the cell under the last mouse position (-1, -1 on none).
void GetMouseCell(int& col, int& row);
// Off: API changes to single cells wait for the next paint. On again: the current grid paints itself
// once completely and fits its last column again.
void SetGridRedraw(bool on);
