/*
 * Turns a text file into queued print commands and hands the finished queue to PrintQueue.
 * PrintSourceFile decodes each line, expands its tabs, breaks it to the page width and passes the
 * pieces to PrintSourceLine, which splits them into plain and bold runs. The page counter is
 * shared by the whole file: each page header raises it, and a new job sets it back to zero before
 * its first header.
 */
#include "tools/shared/printsource.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/tabstops.h"

namespace {

// Searched in this order: on equal starts the earlier one wins.
constexpr std::array<const char*, 27> Keywords = {
    "BEGIN",     "END",    "PROCEDURE", "FUNCTION", "VAR",   "IF",     "THEN",           "ELSE",  "DOWNTO",
    "TO",        "FOR",    "REPEAT",    "UNTIL",    "CASE",  "OF",     "INTERFACE",      "IMPLEMENTATION",
    "CONST",     "EXIT",   "BYTE",      "INTEGER",  "REAL",  "STRING", "WORD",           "BOOLEAN",
    "DO",        "UNIT"};
// Compared with a 0-based start in the text still to be printed: a keyword at 253 is bold, one at
// 254 is not.
constexpr int MaxKeywordStart = 254;  // a keyword starting at position 255 or later is none
constexpr int MaxLineLength = 255;
constexpr int PlainStyle = 1, BoldStyle = 3;
constexpr int TextLeft = 150;

int pageNumber = 0;

bool Delimiter(QChar c) { return QStringLiteral(" ()*+,-./:;<=>[]^").contains(c); }

// The first occurrence of word in upper that stands as a whole word; -1 when none.
qsizetype WholeWord(const QString& upper, const QString& word) {
  // A hit inside a longer word only moves the search on by one character: in "FORMAT FOR" the FOR
  // at 0 is refused because M follows, and the one at 7 is returned.
  for (qsizetype at = upper.indexOf(word); at >= 0; at = upper.indexOf(word, at + 1)) {
    const qsizetype end = at + word.size();
    if ((at == 0 || Delimiter(upper[at - 1])) && (end == upper.size() || Delimiter(upper[end]))) return at;
  }
  return -1;
}

// The encoding is chosen line by line: one invalid UTF-8 sequence makes the whole line be read
// again in the ANSI code page.
QString Decoded(const QByteArray& bytes) {
  auto utf8 = QStringDecoder(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromStdU16String(platform::ansiToWide(bytes.toStdString()));
}

void StartPage(const QString& title) {
  PrintPageHeader(title);
  PrintFontName("Courier New");
  PrintLine(" ");
}

}  // namespace

int PrintedPageNumber() { return pageNumber; }

void ResetPrintedPageNumber() { pageNumber = 0; }

void PrintSourceLine(const QString& line) {
  QString rest = line;
  while (!rest.isEmpty()) {
    // The search runs on an upper-case copy while the printed pieces are cut from rest, so the
    // source keeps its own letter case.
    const QString upper = rest.toUpper();
    qsizetype start = -1, length = 0;
    for (const char* keyword : Keywords) {
      const qsizetype at = WholeWord(upper, QString::fromLatin1(keyword));
      if (at >= 0 && (start < 0 || at < start)) {
        start = at;
        length = qsizetype(std::strlen(keyword));
      }
    }
    PrintFontStyle(PlainStyle);
    if (start < 0 || start >= MaxKeywordStart) {
      PrintText(rest);
      break;
    }
    // For "IF a THEN b" the first pass prints an empty plain run and a bold "IF"; the next pass
    // starts from " a THEN b" and finds THEN at 3.
    PrintText(rest.left(start));
    PrintFontStyle(BoldStyle);
    PrintText(rest.mid(start, length));
    PrintFontStyle(PlainStyle);
    rest = rest.mid(start + length);
  }
  PrintLine(QString());
}

void PrintPageHeader(const QString& title) {
  ++pageNumber;
  PrintFontStyle(PlainStyle);
  PrintFontName("Arial");
  PrintFontSize(8);
  // The field width of 2 pads a single digit with a space, so page 3 reads "Page :  3".
  const QString page = QStringLiteral("Page : %1").arg(pageNumber, 2);
  const int width = PrintPageWidth();
  // Both origins rest on widths measured in Arial 8, the font selected above; changing one without
  // the other shifts the texts. With a page 2000 wide and a title 300 wide, the title starts at
  // 1000 - 150 = 850.
  SetOrigin(width / 2 - TextWidthFor(title, "Arial", 8) / 2);
  PrintText(title);
  SetOrigin(width - TextWidthFor(page, "Arial", 8));
  PrintLine(page);
  const int h = TextHeightFor(title, "Arial", 8);
  PrintRule(TextLeft, h, width, 2, h);
  PrintLine(QString());
  SetOrigin(TextLeft);
  PrintFontSize(10);
  PrintFontStyle(PlainStyle);
  PrintFontName("Courier New");
}

bool PrintSourceFile(const std::string& path, const QString& title, const QString& document,
                     QPagedPaintDevice* device) {
  QFile file(QString::fromStdString(platform::resolvePath(path)));
  // Leaves before the queue is cleared, so a missing file does not disturb what is already queued
  // or the page counter.
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) return false;
  ClearPrintQueue();
  // A page holds at least one line, whatever the font measures.
  const int linesOnPage = std::max(1, LinesPerPage("Arial", 10) - 4);
  pageNumber = 0;
  StartPage(title);
  int lines = 0;
  while (!file.atEnd()) {
    QByteArray bytes = file.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    // The cut to 255 characters comes before the expansion and counts a tab as one character, so
    // the expanded text can be longer. Each broken piece counts as a line of the page.
    for (const QString& piece : PageLines(ExpandTabStops(Decoded(bytes).left(MaxLineLength)), TextLeft, "Courier New", 10)) {
      PrintSourceLine(piece);
      if (++lines % linesOnPage == 0) {
        NewPage();
        StartPage(title);
      }
    }
  }
  return PrintQueue(document, device);
}
