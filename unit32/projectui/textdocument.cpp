#include "unit32/projectui/textdocument.h"

#include <QFile>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/project/textroutines.h"
#include "unit32/projectui/drawtextpage.h"
#include "unit32/projectui/textbreak.h"

namespace {

// Millimetres of the page's layout.
constexpr double TopMm = 18, BottomMm = 18, HeaderMm = 15, FooterMm = 15, IndentMm = 2;
constexpr double SideMm = 20;
// Body: Courier New 11 pixels on a 96 dpi screen; header and footer: Arial 8 points, the date 6.
constexpr double BodyPoints = 11 * 72.0 / 96;
constexpr double TitlePoints = 8, DatePoints = 6;

struct Layout {
  int left, right, bodyTop, bodyHeight, headerBottom, footerTop;
  QFont body, title, date;
};

int Px(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

QFont Font(const char* family, double points, int dpi) {
  QFont font(QString::fromLatin1(family));
  // In device pixels, so that measuring the font gives what the device draws.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * dpi / 72))));
  return font;
}

Layout MakeLayout(const QPagedPaintDevice& device) {
  const int dpiX = device.logicalDpiX(), dpiY = device.logicalDpiY();
  Layout l;
  l.left = Px(SideMm, dpiX);
  l.right = device.width() - Px(SideMm, dpiX);
  l.bodyTop = Px(TopMm, dpiY);
  l.bodyHeight = device.height() - Px(BottomMm, dpiY) - l.bodyTop;
  l.headerBottom = Px(HeaderMm, dpiY);
  l.footerTop = device.height() - Px(FooterMm, dpiY);
  l.body = Font("Courier New", BodyPoints, dpiY);
  l.title = Font("Arial", TitlePoints, dpiY);
  l.date = Font("Arial", DatePoints, dpiY);
  return l;
}

// Lines of the body on one page, as DrawTextPage fills it: until the next would pass the height less two
// lines, and at least one.
int LinesPerPage(const Layout& l) {
  const int h = QFontMetrics(l.body).height();
  return std::max(1, (l.bodyHeight - 2 * h + h - 1) / h);
}

// The body's lines, each broken to the width between the margins.
QString PageBody(const QString& body, const Layout& l) {
  QStringList lines;
  const QFontMetrics metrics(l.body);
  for (const QString& line : body.split(u'\n')) lines << BreakToWidth(line, metrics, l.right - l.left);
  return lines.join(u'\n');
}

int LineCount(const QString& body) { return static_cast<int>(body.split(u'\n').size()); }

int PageCount(const QString& pageBody, const Layout& l) {
  const int perPage = LinesPerPage(l);
  return std::max(1, (LineCount(pageBody) + perPage - 1) / perPage);
}

QString Tr(const char* french) { return QString::fromStdString(TranslateUtf8(french)); }

void DrawHeaderAndFooter(QPainter& p, const Layout& l, const TextDocument& d, int page, int pages, int indent) {
  p.save();
  p.setPen(Qt::black);
  const int left = l.left + indent, right = l.right - indent;
  const int width = right - left;
  // Header: its second line ends at the header's bottom, its first line above it.
  const QFontMetrics title(l.title), date(l.date);
  const int line2 = l.headerBottom - std::max(title.height(), date.height());
  const int line1 = line2 - title.height();
  p.setFont(l.title);
  p.drawText(QRect(left, line1, width, title.height()), Qt::AlignLeft, d.HeaderLeft);
  p.drawText(QRect(left, line1, width, title.height()), Qt::AlignRight,
             QString::fromStdString(TranslateFilled("Page : %1 sur %2", {std::to_string(page), std::to_string(pages)})));
  p.drawText(QRect(left, line2, width, title.height()), Qt::AlignLeft, d.ProjectTitle);
  p.setFont(l.date);
  p.drawText(QRect(left, line2, width, date.height()), Qt::AlignRight,
             Tr("DATE") + ": " + d.Printed.date().toString(QStringLiteral("dd/MM/yyyy")) + ". " + Tr("Heure") + ": " +
                 d.Printed.time().toString(QStringLiteral("HH:mm:ss")));
  // Footer: from the footer's top.
  p.setFont(l.title);
  p.drawText(QRect(left, l.footerTop, width, title.height()), Qt::AlignLeft, d.FooterLeft);
  p.drawText(QRect(left, l.footerTop, width, title.height()), Qt::AlignRight, QStringLiteral("%1/%2").arg(page).arg(pages));
  p.restore();
}

}  // namespace

bool ReadTextDocumentBody(const QString& path, QString& body) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  if (utf8.hasError()) text = QString::fromStdU16String(platform::ansiToWide(bytes.toStdString()));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(u'\n')) text.chop(1);
  body = QString::fromStdString(ExpandTabs(text.toStdString()));
  return true;
}

int TextDocumentPageCount(const TextDocument& document, const QPagedPaintDevice& device) {
  const Layout l = MakeLayout(device);
  return PageCount(PageBody(document.Body, l), l);
}

void DrawTextDocument(QPainter& painter, QPagedPaintDevice& device, const TextDocument& document) {
  const Layout l = MakeLayout(device);
  const QString body = PageBody(document.Body, l);
  const int pages = PageCount(body, l);
  const int indent = Px(IndentMm, device.logicalDpiX());
  int line = 0;
  for (int page = 1; page <= pages && line != -1; ++page) {
    if (page > 1) device.newPage();
    DrawHeaderAndFooter(painter, l, document, page, pages, indent);
    painter.setFont(l.body);
    painter.setPen(Qt::black);
    // DrawTextPage starts one line below its top.
    line = DrawTextPage(painter, body, line, QString(), l.bodyHeight, l.bodyTop - QFontMetrics(l.body).height(), l.left,
                        document.PascalSource ? TextPageMode::Pascal : TextPageMode::Plain);
  }
}
