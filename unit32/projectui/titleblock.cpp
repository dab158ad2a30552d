/*
 * Draws the block with a painter whose state is saved first and restored last, so the caller's
 * font and pen survive. The fields go on three rows of equal height, measured once in the regular
 * font.
 */
#include "unit32/projectui/titleblock.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/codepage.h"
#include "unit32/engine/datetime.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/ediglob.h"

namespace {

QString Wide(const std::string& ansi) { return QString::fromStdU16String(platform::ansiToWide(ansi)); }

}  // namespace

std::string PrintedProjectTitle() { return ProjectTitleText.empty() ? ProjectName : ProjectTitleText; }

void DrawTitleBlock(QPainter& canvas, int y, int page, int x, int width, const std::string& fileName) {
  canvas.save();
  QFont regular = canvas.font();
  regular.setBold(false);
  regular.setItalic(false);
  regular.setUnderline(false);
  canvas.setFont(regular);
  canvas.setPen(Qt::black);
  canvas.drawLine(x, y, x + width, y);
  const QFontMetrics metrics = canvas.fontMetrics();
  const int line = metrics.height();
  const int top = y + 2;
  // drawText takes a baseline, so the ascent is added to the row's top: with y 100, height 15 and
  // ascent 12, row 1 is drawn at 102 + 15 + 12 = 129.
  auto text = [&](int left, int row, const QString& s) {
    canvas.drawText(left, top + row * line + canvas.fontMetrics().ascent(), s);
  };
  text(x, 0, Wide(DateText));
  text(x, 1, Wide(TimeText));
  const QString pageWord = QStringLiteral("Page");
  text(width - metrics.horizontalAdvance(pageWord), 0, pageWord);
  // The number starts where the "g" of the word does: if "Page" is 28 wide, "Pa" 14 and width 700,
  // the word starts at 672 and the number at 686.
  text(width - metrics.horizontalAdvance(pageWord) + metrics.horizontalAdvance(QStringLiteral("Pa")), 1,
       QString::number(page));
  const int centre = (x + width) / 2;
  auto centred = [&](int row, const QString& s) {
    text(centre - canvas.fontMetrics().horizontalAdvance(s) / 2, row, s);
  };
  centred(0, Wide(PrintedProjectTitle()));
  centred(1, Wide(NewProjectText));
  QFont bold = regular;
  bold.setBold(true);
  canvas.setFont(bold);
  centred(2, Wide(FileNameNoExt(fileName)));
  canvas.restore();
}
