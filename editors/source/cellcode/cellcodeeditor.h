#pragma once
// The code editors of one grid cell, EDITGRAF7 and EDITPROGLAD: stay-on-top tool windows with a source
// editor and its completion list. A double click on a grafcet cell (other than a jump) opens EDITGRAF7
// on the cell's text; one on a ladder program cell opens EDITPROGLAD on its code. The edited text goes
// back when another cell is opened, on Escape and when the window closes, and only to the grid and the
// cell it came from, while that grid still holds the cell and a window of its kind is active.
class HmiForm;
class TColMemo;

// Loads both forms hidden, registers their tasks and binds their handlers; false when the form is
// missing. FreeCellCodeEditors drops them.
bool InitCellCodeEditors();
void FreeCellCodeEditors();

// The grafcet (EDITGRAF7) or ladder (EDITPROGLAD) editor window and its source editor; nullptr before
// InitCellCodeEditors or before the first showing.
HmiForm* CellCodeForm(bool ladder);
TColMemo* CellCodeEditor(bool ladder);
