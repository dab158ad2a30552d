#pragma once
// Printing a Pascal source file through the print queue: keywords in bold, a centred title and page
// numbers on every page.
#include <QString>
#include <string>

class QPagedPaintDevice;

// Prints the text file as the document named (PrintQueue), lines expanded to tab stops and broken where
// they would pass the page's right edge, on device, else on the print target; nothing when the file is
// missing. False when the file could not be read or the job not written.
bool PrintSourceFile(const std::string& path, const QString& title, const QString& document,
                     QPagedPaintDevice* device = nullptr);
// Queues one line, its keywords in bold as written, then the line feed.
void PrintSourceLine(const QString& line);
// Queues the next page's header: the title centred, "Page : n" at the right, a rule below; the text
// that follows is Courier New 10 from x 150.
void PrintPageHeader(const QString& title);
// The page counter of the current job; a new job starts it again from 0.
int PrintedPageNumber();
void ResetPrintedPageNumber();
