#include "unit32/projectui/drawtextpage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

int DrawTextPage(QPainter& canvas, const QString& text, int firstLine, const QString& marker, int bottom,
                 int top, int left, bool draw) {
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
  for (int i = std::max(firstLine, 0); i < lines.size(); ++i) {
    if (!marker.isEmpty()) canvas.setFont(lines[i].startsWith(marker) ? marked : regular);
    QFontMetrics metrics(canvas.font());
    if (draw) canvas.drawText(QPoint(0, y + metrics.ascent()), lines[i]);
    y += metrics.height();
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
