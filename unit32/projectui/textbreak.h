#pragma once
// A printed line that is wider than its page, broken into lines that fit.
#include <QFontMetrics>
#include <QStringList>

// The text in pieces of at most width pixels in the font's metrics: each piece ends at the last blank or
// after the last comma that keeps it within width, else at the last character that fits (one at least);
// the blanks at a break are dropped. The text alone when it fits, or when width is not positive.
QStringList BreakToWidth(const QString& text, const QFontMetrics& metrics, int width);
