#pragma once
// The tools' print layer: callers queue simple print commands (lines of text, font changes, horizontal
// origins, rules, page breaks) and print the whole queue as one job on the default printer, else as a
// PDF in the project's Prints folder. Coordinates and sizes are those of a 600 dpi page. The layer also
// measures texts in a font so that callers centre titles and count lines per page.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

enum class PrintKind : uint8_t { Line = 0, FontSize = 2, FontStyle = 3, FontName = 4, Text = 6, Origin = 8, Rule = 9, NewPage = 12 };

struct PrintCommand {
  PrintKind Kind = PrintKind::Line;
  QString Text{};     // Line and Text: the text; FontName: the font's name
  int32_t Value = 0;  // FontSize: -|size|; FontStyle: the style code; Origin: x
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // Rule: end points in page coordinates
  uint8_t PenWidth = 1;                    // Rule: at least 1
};

// The title of every print job: "Kalvero I/O Project", which a program may change at its start.
extern const char* PrintJobTitle;

// Queuing.
void PrintLine(const QString& text);  // the text, then the next line from x 0
void PrintText(const QString& text);  // the text, the next one after it on the same line
void PrintFontSize(int size);         // points, whatever the sign
// 1 and 2 clear the style; 3 adds bold, 4 italic, 5 underline, 6 strike-out.
void PrintFontStyle(int code);
void PrintFontName(const QString& name);
// Texts start at x from here on, across jobs, until set again.
void SetOrigin(int x);
void PrintRule(int x1, int y1, int x2, int penWidth, int y2);
void NewPage();

void ClearPrintQueue();
const std::vector<PrintCommand>& QueuedPrintCommands();

// Prints and empties the queue as the document named (the configuration or file printed, "Tesker.Cfg";
// PrintJob names the job after the printing program too) on device, else on the print target; nothing,
// and no job, when it is empty. False when the job could not be written (told to the user).
bool PrintQueue(const QString& document, QPagedPaintDevice* device = nullptr);
// Runs the commands on a painter that starts on a blank page; newPage must give it the next one.
// The painter's font and pen are set again after each page change.
void PaintPrintCommands(const std::vector<PrintCommand>& commands, QPainter& painter, const std::function<void()>& newPage);

// The printing page in pixels: the default printer's, else A4 at 600 dpi; taken once.
int PrintPageWidth();
int PrintPageHeight();
// Page height / height of "A" in that font at |size| points; 0 when nothing fits or the font has no height.
int LinesPerPage(const QString& fontName, int size);
// A text's height or width in that font at |size| points, plain style, on a 600 dpi page.
int TextHeightFor(const QString& text, const QString& fontName, int size);
int TextWidthFor(const QString& text, const QString& fontName, int size);
// A text's width in the printing font as it stands at the end of the queued commands.
int PrinterTextWidth(const QString& text);

// The text as printed lines that each fit, in that font at |size| points, between x = left and the page
// width less left: broken at a blank or after a comma where one lies within, else where it fills the
// line (BreakToWidth).
QStringList PageLines(const QString& text, int left, const QString& fontName, int size);
// Whether a row of n printed lines starts a new page after lines printed on this one: a page takes rows
// while it holds at most perPage lines, and no row takes it more than two lines past them (the room
// below a count of LinesPerPage less 5 once the page header is printed).
bool RowStartsNewPage(int lines, int n, int perPage);
