#pragma once
// Pages of a text file as PrintTextFile lays them out: two header lines (the title or file name with
// "Page: n of N", the project title with the date and time), the body in Courier New with tabs
// expanded, coloured as Pascal when it is a Pascal source, its lines broken to the width between the
// margins, and a footer line (the title with "n/N"), with margins in millimetres.
#include <QDateTime>
#include <QString>

class QPagedPaintDevice;
class QPainter;

struct TextDocument {
  QString Body;          // tabs already expanded
  QString HeaderLeft;    // the title, or the file's name
  QString FooterLeft;    // the title
  QString ProjectTitle;  // second header line
  QDateTime Printed;
  bool PascalSource = false;  // the body is coloured as Pascal; any other text prints in black
};

// The text of a file: UTF-8, else Windows-1252; every tab expanded. False when it cannot be read.
bool ReadTextDocumentBody(const QString& path, QString& body);

// The number of pages the document takes on the device.
int TextDocumentPageCount(const TextDocument& document, const QPagedPaintDevice& device);
// Draws every page on the painter, opened on the device; a new device page before every page but the
// first.
void DrawTextDocument(QPainter& painter, QPagedPaintDevice& device, const TextDocument& document);
