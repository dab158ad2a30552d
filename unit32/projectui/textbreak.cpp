#include "unit32/projectui/textbreak.h"

namespace {

// The number of leading characters of text that fit within width; one at least.
qsizetype FittingHead(const QString& text, const QFontMetrics& metrics, int width) {
  qsizetype low = 1, high = text.size();
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if (metrics.horizontalAdvance(text.left(middle)) <= width)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

// Where a head of fit characters is best cut: before a blank, or after a blank or comma; fit itself when
// no such place leaves a piece with something printed in it.
qsizetype BreakPlace(const QString& text, qsizetype fit) {
  for (qsizetype at = fit; at > 0; --at) {
    const bool place = (at < text.size() && text[at] == u' ') || text[at - 1] == u' ' || text[at - 1] == u',';
    if (place && !text.left(at).trimmed().isEmpty()) return at;
  }
  return fit;
}

QString WithoutTrailingBlanks(QString text) {
  while (text.endsWith(u' ')) text.chop(1);
  return text;
}

}  // namespace

QStringList BreakToWidth(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList pieces;
  QString rest = text;
  while (width > 0 && metrics.horizontalAdvance(rest) > width) {
    const qsizetype cut = BreakPlace(rest, FittingHead(rest, metrics, width));
    pieces << WithoutTrailingBlanks(rest.left(cut));
    qsizetype next = cut;
    while (next < rest.size() && rest[next] == u' ') ++next;
    rest = rest.mid(next);
  }
  if (pieces.isEmpty() || !rest.isEmpty()) pieces << rest;
  return pieces;
}
