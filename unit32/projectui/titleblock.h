#pragma once
// The title block of a printed diagram page.
#include <string>

class QPainter;

// The project title that print-outs carry: the project's title, or its name when it has no title.
std::string PrintedProjectTitle();

// In the painter's font, regular, black: a line from (x, y) across width; 2 pixels below it the date
// and under it the time at the left; "Page" ending at width with the page number under its "ge"; and
// centred on (x + width) / 2 the printed project title, the project's second title line and, in bold,
// the document's name.
void DrawTitleBlock(QPainter& canvas, int y, int page, int x, int width, const std::string& fileName);
