/*
 * Lays out one page of text line by line, in coordinates moved to the page's top left.
 * DrawTextPage splits the text, advances y by each line's height until the usable height is
 * reached, and returns the index to pass as firstLine for the next page. In Pascal mode each line
 * goes through DrawPascalLine.
 */
#include "unit32/projectui/drawtextpage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include "unit32/projectui/pascalsyntax.h"

namespace {

// The line in its Pascal colours, from x on the baseline y, in the canvas's font made bold or italic.
void DrawPascalLine(QPainter& canvas, const QString& line, PascalState& state, int y) {
  // Both are put back at the end, because the next line takes its base font from the canvas.
  const QFont regular = canvas.font();
  const QPen pen = canvas.pen();
  int x = 0;
  for (const SyntaxRun& run : PascalSyntaxRuns(line, state)) {
    QFont font = regular;
    font.setBold(run.Bold);
    font.setItalic(run.Italic);
    canvas.setFont(font);
    canvas.setPen(run.Colour);
    const QString part = line.mid(run.Start, run.Length);
    canvas.drawText(QPoint(x, y), part);
    // Measured in the run's own font, since bold and regular text differ in width.
    x += QFontMetrics(font).horizontalAdvance(part);
  }
  canvas.setFont(regular);
  canvas.setPen(pen);
}

}  // namespace

int DrawTextPage(QPainter& canvas, const QString& text, int firstLine, const QString& marker, int bottom,
                 int top, int left, TextPageMode mode) {
  const QFont regular = canvas.font();
  QFont marked = regular;
  marked.setBold(true);
  marked.setUnderline(true);
  const int lineHeight = QFontMetrics(regular).height();
  const int usableBottom = bottom - 2 * lineHeight;
  QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
  canvas.save();
  canvas.translate(left, top + lineHeight);
  int next = -1;
  int y = 0;
  PascalState state = PascalState::Code;
  // No state is kept between calls, so the skipped lines are scanned again to learn whether
  // firstLine starts inside a comment.
  for (int i = 0; mode == TextPageMode::Pascal && i < std::min(firstLine, int(lines.size())); ++i) PascalSyntaxRuns(lines[i], state);
  for (int i = std::max(firstLine, 0); i < lines.size(); ++i) {
    if (!marker.isEmpty()) canvas.setFont(lines[i].startsWith(marker) ? marked : regular);
    QFontMetrics metrics(canvas.font());
    if (mode == TextPageMode::Pascal) DrawPascalLine(canvas, lines[i], state, y + metrics.ascent());
    else if (mode == TextPageMode::Plain) canvas.drawText(QPoint(0, y + metrics.ascent()), lines[i]);
    y += metrics.height();
    // Tested after the line is placed, so a page takes at least one line and a caller's page loop
    // advances.
    if (y >= usableBottom) {
      // A page that ends with the last line leaves nothing for another page.
      next = i + 1 < lines.size() ? i + 1 : -1;
      break;
    }
  }
  canvas.restore();
  canvas.setFont(regular);
  return next;
}
