#pragma once
// A page of program text drawn on a canvas (the print previews' pages of program-box code).
#include <QString>

class QPainter;

// Draws the lines of text from firstLine, starting one text line below top at left, until the next
// line would pass bottom less two text lines. With a marker, lines that begin with it are bold and
// underlined and the others regular. Pascal colours every line as Pascal (pascalsyntax.h), comments
// carried over from the lines before firstLine; Measure draws nothing and only measures the page.
// Returns the index of the first line not drawn, -1 when every line was drawn.
enum class TextPageMode { Plain, Pascal, Measure };
int DrawTextPage(QPainter& canvas, const QString& text, int firstLine, const QString& marker, int bottom,
                 int top, int left, TextPageMode mode = TextPageMode::Plain);
