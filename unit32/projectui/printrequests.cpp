/*
 * Formats the request rows as labelled text, writes them to a temporary file and prints that file.
 */
#include "unit32/projectui/printrequests.h"

#include <QFile>

#include "platform/codepage.h"
#include "platform/replacefile.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/textroutines.h"
#include "unit32/projectui/printtextfile.h"

void PrintRequestBlocks(const RequestCells& labels, const std::vector<RequestCells>& rows, const std::string& title) {
  std::string text;
  for (const RequestCells& r : rows) {
    auto field = [&](size_t i) { return labels[i] + ":" + r[i]; };
    text += field(0) + "\r\n";
    text += field(1) + " " + field(2) + " " + field(3) + " " + field(4) + " " + field(5) + "\r\n";
    text += field(6) + "\r\n\r\n";
  }
  const std::string file = MakeTempFileName();
  // An empty name means no file was created, so nothing is written. The whole text is converted to
  // UTF-8 in one go.
  if (file.empty() || platform::replaceFile(file, platform::ansiToUtf8(text)) != 0) {
    ReportFileError("Error OpenFile ", file);
    return;
  }
  PrintTextFile(file, title, false, PrintedText::Plain);
  // Deleted only after PrintTextFile returns, since it receives the file's name and not the text.
  QFile::remove(QString::fromStdString(file));
}
