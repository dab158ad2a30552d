/*
 * Draws the editor's lines page by page, for image files and for the printer alike. PreviewSource
 * and PrintSource each set up the area, the page target and the fonts, and DrawPages runs the page
 * loop they share. PrintLines fills one page and returns the line that starts the next, so page
 * breaks are found while drawing.
 */
#include "editors/source/sourceprint.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "editors/source/colmemo.h"
#include "unit32/engine/colors.h"
#include "unit32/files/gestfile.h"
#include "unit32/projectui/printpages.h"

namespace {

constexpr int kPoints = 10;

QFont PrintFont(const TColMemo& editor) {
  QFont font = editor.font();
  font.setFamily(QStringLiteral("Courier New"));
  font.setPointSize(kPoints);
  return font;
}

// Pixels of a font of kPoints points on a page of dpi dots per inch drawn at 1/scale.
int PixelSize(int dpi, int scale) { return std::max(1, qRound(kPoints * dpi / 72.0 / scale)); }

bool DrawPages(const TColMemo& editor, DiagramPages& pages, const PrintArea& area, const QFont& text,
               const QFont& title) {
  QPainter& canvas = pages.Painter();
  int line = 0;
  // Runs at least once, so an empty editor still gives one page with its title.
  for (int page = 1; line != -1; ++page) {
    pages.StartPage();
    canvas.setFont(title);
    pages.DrawTitle(area, page, editor.SourceName);
    // PrintLines takes its metrics from the canvas font, so the title's font must be replaced
    // first.
    canvas.setFont(text);
    line = PrintLines(canvas, editor, line, area.Height, area.OriginY, area.OriginX);
    if (!pages.FinishPage(QStringLiteral("Source%1.jpg").arg(page))) return false;
  }
  return true;
}

}  // namespace

int PrintLines(QPainter& canvas, const TColMemo& editor, int firstLine, int bottom, int top, int left) {
  const QFont regular = canvas.font();
  QFont bold = regular;
  bold.setBold(true);
  const QFontMetrics metrics(regular);
  const int charWidth = metrics.horizontalAdvance(u'A');
  const int lineHeight = metrics.height();
  const QColor fore = ToQColor(editor.ForeColor);
  canvas.save();
  canvas.translate(left, top + lineHeight);
  int x = 0, y = 0;
  auto draw = [&](std::u16string_view text, const QColor& colour, bool strong) {
    canvas.setFont(strong ? bold : regular);
    canvas.setPen(colour);
    canvas.drawText(QPoint(x, y + metrics.ascent()), QString::fromStdU16String(std::u16string(text)));
    // Advances by characters times one width, bold or not, which keeps columns aligned only in a
    // fixed-pitch font.
    x += static_cast<int>(text.size()) * charWidth;
  };
  const int count = editor.LineCount();
  int next = -1;
  for (int i = std::max(firstLine, 0); i < count; ++i) {
    const std::u16string line = editor.Line(i).toStdU16String();
    std::u16string_view rest = line;
    x = 0;
    // Each hit is at least one character long, so rest shrinks and the loop ends. Positions count
    // from the start of rest, not of the line.
    while (const auto hit = FindKeyword(rest, editor.KeywordColours)) {
      draw(rest.substr(0, hit->Position), fore, false);
      const size_t length = std::min(hit->Length, rest.size() - hit->Position);
      draw(rest.substr(hit->Position, length), ToQColor(hit->Colour), hit->Bold);
      rest = rest.substr(hit->Position + length);
    }
    draw(rest, fore, false);
    y += lineHeight;
    if (y >= bottom - 2 * lineHeight) {
      // When the line that fills the page is also the last, -1 avoids an empty page after it.
      next = i + 1 < count ? i + 1 : -1;
      break;
    }
  }
  canvas.restore();
  canvas.setFont(regular);
  return next;
}

bool PreviewSource(const TColMemo& editor, int scale, const QString& folder, const PageMetrics& page) {
  // Goes first: a shorter text would otherwise leave the last pages of an earlier preview behind.
  DeletePreviewImages(folder);
  const PrintArea area = PreviewArea(page, scale);
  PreviewPages pages(area, page.Monochrome(), false, folder);
  QFont text = PrintFont(editor);
  // Replaces the point size from PrintFont: at 600 dpi and scale 4, 10 * 600 / 72 / 4 = 20.8 gives
  // 21 pixels.
  text.setPixelSize(PixelSize(page.DpiY, scale));
  QFont title(QStringLiteral("Arial"));
  title.setPixelSize(PixelSize(page.DpiY, scale));
  return DrawPages(editor, pages, area, text, title);
}

bool PrintSource(const TColMemo& editor, QPagedPaintDevice* device) {
  PrintJob job(QString::fromStdString(FileNamePart(editor.SourceName)), device);
  const PrintArea area = PreviewArea(MeasurePage(job.Device()), 1);
  PrinterPages pages(job);
  if (!pages.Open()) return false;
  const bool written = DrawPages(editor, pages, area, PrintFont(editor), QFont(QStringLiteral("Arial"), kPoints));
  // Reached after a failed page too, so an opened job is closed either way.
  pages.Close();
  return written;
}
