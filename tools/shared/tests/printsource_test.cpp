// Source printing on the recorded print queue and on a recording printer: keywords in bold as written,
// tab stops, page headers and page breaks.
#include <QTemporaryDir>
#include <fstream>

#include "tools/shared/printsource.h"
#include "tools/shared/tabstops.h"
#include "tools/shared/tests/printkit.h"
#include "unit32/projectui/tests/pagerecorder.h"

namespace {

// The queued texts of one source line, bold ones in brackets.
std::string Marked(const std::vector<PrintCommand>& commands) {
  std::string out;
  bool bold = false;
  for (const PrintCommand& c : commands) {
    // Code 3 turns bold on, 1 and 2 turn it off, and the other styles leave it as it was.
    if (c.Kind == PrintKind::FontStyle) bold = c.Value == 3 ? true : c.Value <= 2 ? false : bold;
    if (c.Kind == PrintKind::Text && !c.Text.isEmpty())
      out += bold ? "[" + c.Text.toStdString() + "]" : c.Text.toStdString();
  }
  return out;
}

TEST(SourceLine, KeywordsPrintBoldAsWrittenOnlyAsWholeWords) {
  // Case does not matter for the match, and the text keeps its own. A letter or an underscore
  // right after a keyword makes it part of a longer word, as in endif and end_, while punctuation
  // ends it, as in "(Real)".
  struct Case {
    const char* line;
    const char* printed;
  } cases[] = {
      {"begin x:=1; end;", "[begin] x:=1; [end];"},
      {"BEGINNER", "BEGINNER"},
      {"BeginX := 1; begin", "BeginX := 1; [begin]"},
      {"for i:=1 DownTo 0 do", "[for] i:=1 [DownTo] 0 [do]"},
      {"x:Integer;y:(Real)", "x:[Integer];y:([Real])"},
      {"endif end_ end", "endif end_ [end]"},
      {"UNIT", "[UNIT]"},
  };
  for (const Case& c : cases) {
    // These tests have no fixture to empty the shared queue, so each case clears it first.
    ClearPrintQueue();
    PrintSourceLine(c.line);
    EXPECT_EQ(Marked(QueuedPrintCommands()), c.printed) << c.line;
    ASSERT_FALSE(QueuedPrintCommands().empty());
    EXPECT_EQ(QueuedPrintCommands().back().Kind, PrintKind::Line) << "the line feed ends it";
  }
  ClearPrintQueue();
  PrintSourceLine("");
  // An empty source line still queues its line feed, so blank lines keep their place on the page.
  ASSERT_EQ(QueuedPrintCommands().size(), 1u);
  EXPECT_EQ(QueuedPrintCommands()[0].Kind, PrintKind::Line);
}

// The limit applies to where the keyword starts, counted from 1: an "end" at position 254 runs on
// to 256 and is still bold.
TEST(SourceLine, AKeywordFromPosition255OnIsPlain) {
  ClearPrintQueue();
  PrintSourceLine(QString(253, ' ') + "end");  // starts at position 254
  EXPECT_EQ(Marked(QueuedPrintCommands()), std::string(253, ' ') + "[end]");
  ClearPrintQueue();
  PrintSourceLine(QString(254, ' ') + "end");  // starts at position 255
  EXPECT_EQ(Marked(QueuedPrintCommands()), std::string(254, ' ') + "end");
  ClearPrintQueue();
}

// Columns count from 1, and the character after a tab lands on a multiple of eight: in "a\tb" six
// spaces put b in column 8. After "1234567" the next column is already 8, so the tab goes on to 16
// with eight spaces.
TEST(TabStops, TabsReachTheNextMultipleOfEight) {
  struct Case {
    const char* line;
    QString expanded;
  } cases[] = {
      {"a\tb", "a" + QString(6, ' ') + "b"},
      {"\tx", QString(7, ' ') + "x"},
      {"1234567\tx", "1234567" + QString(8, ' ') + "x"},
      {"\t\t", QString(15, ' ')},
      {"ab\tcd\te", "ab" + QString(5, ' ') + "cd" + QString(6, ' ') + "e"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandTabStops(c.line), c.expanded) << c.line;
}

class SourceFileTest : public PrintTest {
 protected:
  std::string File(const std::string& text) {
    const std::string path = project.filePath("Unit1.pas").toStdString();
    // Binary mode keeps the CR LF pairs as given. The temporary stream closes at the end of the
    // statement, so the file is complete when its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(SourceFileTest, PagesCarryTheTitleAndTheirNumberAndBreakAfterTheLinesThatFit) {
  const int perPage = LinesPerPage("Arial", 10) - 4;
  ASSERT_GT(perPage, 1);
  std::string text;
  // One line more than a page takes, so exactly the last one moves to page 2. The numbers make
  // each line distinct, and the tab comes out as seven spaces.
  for (int i = 1; i <= perPage + 1; ++i) text += "\tx" + std::to_string(i) + ":=" + std::to_string(i) + ";\r\n";
  PageRecorder printer;
  ASSERT_TRUE(PrintSourceFile(File(text), "Variables Globales", "MVarglob.pas", &printer));
  ASSERT_EQ(printer.Pages.size(), 2u);
  EXPECT_EQ(PrintedPageNumber(), 2);
  const QStringList& first = printer.Pages[0];
  ASSERT_GE(first.size(), 3);
  EXPECT_EQ(first[0], "Variables Globales");
  EXPECT_EQ(first[1], "Page :  1");
  EXPECT_TRUE(first.contains(QString(7, ' ') + "x1:=1;")) << first.join('|').toStdString();
  EXPECT_TRUE(first.contains(QString(7, ' ') + "x" + QString::number(perPage) + ":=" + QString::number(perPage) + ";"));
  EXPECT_EQ(printer.Pages[1][1], "Page :  2");
  EXPECT_TRUE(printer.Pages[1].contains(QString(7, ' ') + "x" + QString::number(perPage + 1) + ":=" +
                                        QString::number(perPage + 1) + ";"));
  EXPECT_EQ(printer.Shapes, 2) << "one rule under each header";
}

// A source line wider than the page goes on in lines of its own, each ending before the page's right
// edge as far from it as the text starts from the left one; its keywords stay bold.
TEST_F(SourceFileTest, LongLinesBreakBeforeThePagesRightEdge) {
  std::string line = "  If Start_Prog Then ComModbusOk:=OpenCom('1','9600','N','8','1');";
  for (int i = 1; i <= 8; ++i) line += " If X" + std::to_string(i) + " Then Y:=" + std::to_string(i) + ";";
  PageRecorder printer;
  ASSERT_TRUE(PrintSourceFile(File(line + "\r\nEnd.\r\n"), "T", "T.pas", &printer));
  ASSERT_EQ(printer.Pages.size(), 1u);
  QString printed;
  int thens = 0;
  // Rights and Fonts are read with the same index as the texts of page 0, which holds because the
  // job was just found to have a single page.
  for (size_t i = 2; i < printer.Rights.size(); ++i) {  // the title and the page number are the header's
    const QString text = printer.Pages[0][int(i)];
    EXPECT_LE(printer.Rights[i], printer.width() - 150 + 1) << text.toStdString();
    printed += text;
    // A keyword is a text of its own, so it can be compared whole; one drawn without bold is not
    // counted. The first statement has one Then and the loop adds eight, hence 9.
    thens += text == "Then" && printer.Fonts[i].bold();
  }
  ASSERT_LT(line.size(), 255u) << "a line is read up to 255 characters";
  EXPECT_EQ(thens, 9) << "each keyword printed bold";
  // Spaces are left out on both sides, so the comparison does not depend on those around a break;
  // any other character lost, doubled or out of order still shows.
  EXPECT_EQ(printed.remove(' ').toStdString(), QString::fromStdString(line + "End.").remove(' ').toStdString());
}

TEST_F(SourceFileTest, AMissingFilePrintsNothing) {
  PageRecorder printer;
  // A missing file returns true and shows no box, so the result alone does not tell a caller that
  // something was printed.
  EXPECT_TRUE(PrintSourceFile(project.filePath("None.pas").toStdString(), "T", "T.pas", &printer));
  EXPECT_TRUE(printer.Pages.empty());
  EXPECT_TRUE(PromptLog().empty());
}

}  // namespace
