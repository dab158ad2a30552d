#pragma once
// Preview and printing of a grafcet: pages of rows in the print layout (zoom level 4) with the
// transitions labelled TR1, TR2 ..., a title block on every page, then the list of the steps'
// actions and the list of the transitions' conditions. Both work on a snapshot of the grid kept apart
// from its undo history and leave the grid at zoom level 2.
#include "unit32/projectui/printtarget.h"

class QPagedPaintDevice;
class TCadreGraf;

// Renders every page at 1/scale of the page as <Prints>/APGraf<n>.jpg: the drawing pages, then
// the step list's, then the transition list's; the grid's PageStarts lists the drawing pages. False
// when a file could not be written (told to the user).
bool PreviewGrafcet(TCadreGraf& grid, int scale, const PageMetrics& page = PreviewPageMetrics());
// Prints pageCount drawing pages from firstPage, whose first cell the last preview's PageStarts gives
// (-1: every page from the first), then the two lists. On device, else on the print target.
bool PrintGrafcet(TCadreGraf& grid, int firstPage, int pageCount, QPagedPaintDevice* device = nullptr);

// Every transition, in cell order, is labelled "TR" and its rank from 1.
void LabelTransitions(TCadreGraf& grid);
// <Prints>/Steps.Txt: the actions of every step that has some (the file is written even empty).
bool WriteStepList(const TCadreGraf& grid);
// <Prints>/Transi.Txt: the label and condition of every transition that has one; false, and no file,
// when none has.
bool WriteTransitionList(const TCadreGraf& grid);
// The cells of a page of the given height from firstCell's row: 0 when that row and every row below
// are empty, else as many rows as fit, down to the last row that is not empty.
int PageCellCount(const TCadreGraf& grid, int height, int firstCell);
