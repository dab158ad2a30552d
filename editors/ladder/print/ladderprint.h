#pragma once
// Preview and printing of a ladder: pages of whole segments in the print layout (zoom level 4), a
// title block on every page, then the code of the program boxes as text pages. Both work on a
// snapshot of the grid kept apart from its undo history and leave the grid at zoom level 2.
#include <QRect>

#include "unit32/projectui/printtarget.h"

class QPagedPaintDevice;
class QPainter;
class TCadreLad;

// Draws one cell of the grid, without live values, in rect.
using LadderCellPainter = void (*)(QPainter& painter, const TCadreLad& grid, int cellIndex, QRect rect);
// The editor control's cell drawing, which pages use unless told otherwise.
void DrawPrintedLadderCell(QPainter& painter, const TCadreLad& grid, int cellIndex, QRect rect);

// Renders every page at 1/scale of the page: <Prints>/APLad<n>.jpg, then the program code
// pages APLAD<n>.jpg numbered after them; the grid's PageStarts lists the diagram pages. False when a
// file could not be written (told to the user).
bool PreviewLadder(TCadreLad& grid, int scale, LadderCellPainter paint = DrawPrintedLadderCell,
                   const PageMetrics& page = PreviewPageMetrics());
// Prints pageCount diagram pages from firstPage, whose first cell the last preview's PageStarts gives
// (-1: every page from the first), then the program code pages. On device, else on the print target.
bool PrintLadder(TCadreLad& grid, int firstPage, int pageCount, LadderCellPainter paint = DrawPrintedLadderCell,
                 QPagedPaintDevice* device = nullptr);

// Writes <Prints>/Progs.Txt with the code of every program box that holds some; false, and no file,
// when none does.
bool WriteProgramTexts(const TCadreLad& grid);
// The cells, in list order, of a page of the given height that starts with the segment at firstCell:
// that segment whole, then every following segment that still fits. 0 when there is no such cell.
int PageCellCount(const TCadreLad& grid, int height, int firstCell);
