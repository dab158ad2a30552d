/*
 * Collects print commands in one shared queue and replays them in order on a painter. PrintQueue
 * wraps the replay in a print job, while PaintPrintCommands works on a painter the caller
 * supplies. A font command affects only what is queued after it, so the order of calls shapes the
 * page. The text origin and the last font outlive a replay, and PrinterTextWidth measures with
 * that font. The other measuring functions take a font name and size and do not touch the queue.
 */
#include "tools/shared/printqueue.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "unit32/projectui/printtarget.h"
#include "unit32/projectui/textbreak.h"

const char* PrintJobTitle = "Kalvero I/O Project";

namespace {

constexpr int PageDpi = 600;

std::vector<PrintCommand> queue;
int origin = 0;                   // stays between jobs
QFont canvasFont("Arial", 10);    // the printing font where the last job ended

void Queue(PrintCommand command) { queue.push_back(std::move(command)); }

// A 600 dpi surface on which fonts measure as on the printed page.
const QImage& MeasureSurface() {
  // One pixel is enough, since only the resolution counts: 600 / 0.0254 rounds to 23622 dots per
  // metre.
  static const QImage surface = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(PageDpi / 0.0254));
    image.setDotsPerMeterY(qRound(PageDpi / 0.0254));
    return image;
  }();
  return surface;
}

QFontMetrics Metrics(const QFont& font) { return QFontMetrics(font, &MeasureSurface()); }

QFont PlainFont(const QString& name, int size) {
  QFont font(name);
  // The sign is dropped and 0 becomes 1, because QFont takes only point sizes above zero.
  font.setPointSize(std::max(1, std::abs(size)));
  return font;
}

// Styles add up until cleared: 3 then 4 gives bold italic, and a following 1 gives plain text.
void ApplyStyle(QFont& font, int code) {
  switch (code) {
    case 1:
    case 2:
      font.setBold(false);
      font.setItalic(false);
      font.setUnderline(false);
      font.setStrikeOut(false);
      break;
    case 3: font.setBold(true); break;
    case 4: font.setItalic(true); break;
    case 5: font.setUnderline(true); break;
    case 6: font.setStrikeOut(true); break;
    default: break;
  }
}

const PageMetrics& Page() {
  static const PageMetrics page = PreviewPageMetrics();
  return page;
}

}  // namespace

void PrintLine(const QString& text) { Queue({PrintKind::Line, text}); }
void PrintText(const QString& text) { Queue({PrintKind::Text, text}); }
void PrintFontSize(int size) { Queue({PrintKind::FontSize, {}, -std::abs(size)}); }
void PrintFontStyle(int code) { Queue({PrintKind::FontStyle, {}, code}); }
void PrintFontName(const QString& name) { Queue({PrintKind::FontName, name}); }
void SetOrigin(int x) { Queue({PrintKind::Origin, {}, x}); }

void PrintRule(int x1, int y1, int x2, int penWidth, int y2) {
  PrintCommand rule{PrintKind::Rule};
  rule.X1 = x1;
  rule.Y1 = y1;
  rule.X2 = x2;
  rule.Y2 = y2;
  // Clamped before the cast to a byte: 0 becomes 1 and 300 becomes 255, where the bare cast would
  // make it 44.
  rule.PenWidth = uint8_t(std::clamp(penWidth, 1, 255));
  Queue(rule);
}

void NewPage() { Queue({PrintKind::NewPage}); }

void ClearPrintQueue() { queue.clear(); }

const std::vector<PrintCommand>& QueuedPrintCommands() { return queue; }

void PaintPrintCommands(const std::vector<PrintCommand>& commands, QPainter& painter, const std::function<void()>& newPage) {
  QFont font("Arial", 10);
  const QPen pen(Qt::black);
  auto apply = [&] {
    painter.setFont(font);
    painter.setPen(pen);
  };
  apply();
  int x = 0, y = 0;
  int lineHeight = painter.fontMetrics().height();
  // drawText expects the baseline, so the ascent is added to let y stand for the top of the line.
  auto textOut = [&](const QString& text) { painter.drawText(origin + x, y + painter.fontMetrics().ascent(), text); };
  for (const PrintCommand& c : commands) {
    switch (c.Kind) {
      case PrintKind::Line:
        textOut(c.Text);
        x = 0;
        y += lineHeight;
        break;
      case PrintKind::Text:
        textOut(c.Text);
        x += painter.fontMetrics().horizontalAdvance(c.Text);
        break;
      case PrintKind::FontSize:
      case PrintKind::FontStyle:
      case PrintKind::FontName:
        if (c.Kind == PrintKind::FontSize) font.setPointSize(std::max(1, std::abs(c.Value)));
        if (c.Kind == PrintKind::FontStyle) ApplyStyle(font, c.Value);
        if (c.Kind == PrintKind::FontName) font.setFamily(c.Text);
        painter.setFont(font);
        // The line height follows the font at once, so a line advances by the height of the font
        // in force when its Line command runs.
        lineHeight = painter.fontMetrics().height();
        break;
      case PrintKind::Origin:
        origin = c.Value;
        // The next text starts exactly at the new origin, on the same line. Rules ignore the
        // origin.
        x = 0;
        break;
      case PrintKind::Rule:
        painter.setPen(QPen(Qt::black, c.PenWidth));
        painter.drawLine(c.X1, c.Y1, c.X2, c.Y2);
        painter.setPen(pen);
        break;
      case PrintKind::NewPage:
        newPage();
        apply();
        y = 0;
        break;
    }
  }
  canvasFont = font;
}

bool PrintQueue(const QString& document, QPagedPaintDevice* device) {
  if (queue.empty()) return true;
  // The queue is emptied before the job begins, so a job that fails does not leave its commands to
  // be printed with the next one.
  const std::vector<PrintCommand> commands = std::exchange(queue, {});
  PrintJob job(document, device, PrintJobTitle);
  // The resolution has to be set before painting begins to take effect.
  if (auto* printer = dynamic_cast<QPrinter*>(&job.Device())) printer->setResolution(PageDpi);
  QPainter painter;
  if (!job.Begin(painter)) return false;
  PaintPrintCommands(commands, painter, [&] { job.NewPage(); });
  job.End(painter);
  return true;
}

int PrintPageWidth() { return Page().Width; }
int PrintPageHeight() { return Page().Height; }

int LinesPerPage(const QString& fontName, int size) {
  const int height = TextHeightFor("A", fontName, size);
  return height > 0 ? PrintPageHeight() / height : 0;
}

int TextHeightFor(const QString& text, const QString& fontName, int size) {
  return Metrics(PlainFont(fontName, size)).height();
}

int TextWidthFor(const QString& text, const QString& fontName, int size) {
  return Metrics(PlainFont(fontName, size)).horizontalAdvance(text);
}

// Uses the font the last replay ended with, Arial 10 before the first one; commands still waiting
// in the queue do not count.
int PrinterTextWidth(const QString& text) { return Metrics(canvasFont).horizontalAdvance(text); }

QStringList PageLines(const QString& text, int left, const QString& fontName, int size) {
  // The margin is taken off both sides: a page 4800 wide with left 300 leaves 4200.
  return BreakToWidth(text, Metrics(PlainFont(fontName, size)), PrintPageWidth() - 2 * left);
}

// With perPage 40 and 38 lines printed, a row of 4 reaches 42 and stays, while a row of 5 moves
// on. After 41 lines even a single line does. With no lines printed the answer is false, so an
// oversized row does not leave a blank page before it.
bool RowStartsNewPage(int lines, int n, int perPage) { return lines > 0 && (lines > perPage || lines + n > perPage + 2); }
