#pragma once
// The wide caption that check boxes and radio buttons paint themselves beside their box.
#include <QString>

class QAbstractButton;
class QPainter;

// Draws the caption's first line (up to a carriage return, line feed or NUL) vertically centred, 18
// pixels from the left when the text stands right of the box, else at the left edge; wholeCaption draws
// every line from there. Disabled: the highlight colour, then the shadow colour (one pixel up and left
// unless shadowInPlace). A focused button gets a focus rectangle around the first line.
void PaintButtonCaption(QPainter& p, QAbstractButton* button, const QString& caption, bool textRight,
                        bool wholeCaption, bool shadowInPlace);
