#pragma once
// Printing and preview of a source editor: pages of its lines in Courier New 10 points with the
// keywords of its colour table and brace comments coloured, under the project's title block.
#include "unit32/projectui/printtarget.h"

class QPagedPaintDevice;
class QPainter;
class TColMemo;

// Draws the editor's lines from firstLine in the canvas font, starting one line below top at left,
// until the next line would pass bottom less two lines. Returns the first line not drawn, -1 when
// every line was drawn.
int PrintLines(QPainter& canvas, const TColMemo& editor, int firstLine, int bottom, int top, int left);

// Deletes folder's images and renders every page at 1/scale as <folder>/Source<n>.jpg from 1. False
// when an image could not be written (told to the user).
bool PreviewSource(const TColMemo& editor, int scale, const QString& folder,
                   const PageMetrics& page = PreviewPageMetrics());
// Prints every page on device, else on the print target (the default printer, else a PDF in Prints).
bool PrintSource(const TColMemo& editor, QPagedPaintDevice* device = nullptr);
