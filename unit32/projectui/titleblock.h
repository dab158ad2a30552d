#pragma once
// The title block of a printed diagram page.
#include <string>

class QPainter;

// In the painter's font, regular, black: a line from (x, y) across width; 2 pixels below it the date
// and under it the time at the left; "Page" ending at width with the page number under its "ge"; and
// centred on (x + width) / 2 the project title (the project's name when the title is empty, which
// the title then keeps), the project's second title line and, in bold, the document's name.
void DrawTitleBlock(QPainter& canvas, int y, int page, int x, int width, const std::string& fileName);
