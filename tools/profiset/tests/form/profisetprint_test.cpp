// The print-out of the slave table as queued print commands, and printed from the window.
#include <gtest/gtest.h>

#include "tools/profiset/profisetprint.h"
#include "tools/profiset/tests/form/profisetwindow.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/tests/printkit.h"
#include "unit32/engine/tests/harness.h"

namespace {

using profiset_test::ProfisetWindow;

// Measuring texts needs the application.
using SlaveTablePrint = EngineTest;

std::vector<PrintCommand> Print(const SlaveSheet& sheet, int linesPerPage) {
  SlaveTitles titles;
  const char* names[] = {"", "Equipement", "Description", "Type", "NB Bytes", "Mot", "Commande", "C.Garde", "Comm", "Param"};
  for (int col = 0; col < SlaveColumns; ++col) titles[size_t(col)] = names[col];
  ClearPrintQueue();
  QueueSlaveTablePrint(sheet, titles, "Titre", linesPerPage);
  std::vector<PrintCommand> commands = QueuedPrintCommands();
  ClearPrintQueue();
  return commands;
}

SlaveSheet Station() {
  SlaveSheet s;
  s.Cell(ColStation, 1) = "2";
  s.Cell(ColDescription, 1) = "KT";
  s.Cell(ColType, 1) = HeadType;
  s.Cell(ColWatchdog, 1) = "0";
  s.Cell(ColParams, 1) = "$00";
  s.Cell(ColStation, 2) = "2";
  s.Cell(ColDescription, 2) = "4 DI";
  s.Cell(ColType, 2) = "Input";
  s.Cell(ColBytes, 2) = "4";
  s.Cell(ColWord, 2) = "IW";
  s.Cell(ColComment, 2) = "Kalvero";
  return s;
}

TEST_F(SlaveTablePrint, HeadsBoldAt200ModulesAt250InTwoLines) {
  std::vector<PrintCommand> c = Print(Station(), 50);
  std::vector<std::pair<int, QString>> lines;  // origin, text
  int origin = 0;
  bool bold = false, boldHead = false;
  for (const PrintCommand& p : c) {
    if (p.Kind == PrintKind::Origin) origin = p.Value;
    if (p.Kind == PrintKind::FontStyle) bold = p.Value == 3;
    if (p.Kind == PrintKind::Line) {
      lines.emplace_back(origin, p.Text);
      if (p.Text.startsWith("Equipement")) boldHead = bold;
    }
  }
  ASSERT_GE(lines.size(), 5u);
  const size_t n = lines.size();
  EXPECT_EQ(lines[n - 3], std::make_pair(200, QString("Equipement:2 Description:KT C.Garde:0 Param:$00")));
  EXPECT_TRUE(boldHead);
  EXPECT_EQ(lines[n - 2], std::make_pair(250, QString("Description:4 DI Type:Input NB Bytes:4")));
  EXPECT_EQ(lines[n - 1], std::make_pair(250, QString("Mot:IW Comm:Kalvero")));
  EXPECT_EQ(std::count_if(c.begin(), c.end(), [](const PrintCommand& p) { return p.Kind == PrintKind::NewPage; }), 0);
}

TEST_F(SlaveTablePrint, ANewPageWithItsHeaderPastTheLinesPerPage) {
  SlaveSheet s = Station();
  for (int row = 3; row <= 8; ++row) {
    s.Cell(ColStation, row) = "2";
    s.Cell(ColDescription, row) = "M" + std::to_string(row);
  }
  std::vector<PrintCommand> c = Print(s, 4);  // 1 + 2 + 2 lines exceed 4 after row 2
  int pages = 0;
  std::vector<QString> pageNumbers;
  for (const PrintCommand& p : c) {
    pages += p.Kind == PrintKind::NewPage;
    if (p.Kind == PrintKind::Line && p.Text.startsWith("Page : ")) pageNumbers.push_back(p.Text);
  }
  EXPECT_EQ(pages, 2);  // past 4 lines after rows 3 (5 lines) and 6 (6 more)
  EXPECT_EQ(pageNumbers, (std::vector<QString>{"Page :  1", "Page :  2", "Page :  3"}));
}

// A head with a long parameter text and a module with a long comment: every printed line stays within
// the page, as far from its right edge as the line starts from its left one, broken after a comma or at a
// blank; the head's lines are all bold and nothing of the rows is lost.
TEST_F(SlaveTablePrint, LongLinesBreakBeforeThePagesRightEdge) {
  SlaveSheet s = Station();
  std::string params, comment;
  for (int i = 0; i < 60; ++i) params += (i ? ",$" : "$") + std::to_string(10 + i);
  for (int i = 0; i < 30; ++i) comment += " pompe" + std::to_string(i);
  s.Cell(ColParams, 1) = params;
  s.Cell(ColComment, 2) = "Kalvero" + comment;
  std::vector<PrintCommand> c = Print(s, 50);
  int origin = 0;
  bool bold = false;
  QString head, module;
  int headLines = 0;
  for (const PrintCommand& p : c) {
    if (p.Kind == PrintKind::Origin) origin = p.Value;
    if (p.Kind == PrintKind::FontStyle) bold = p.Value == 3;
    if (p.Kind != PrintKind::Line || p.Text.startsWith("Page") || p.Text.trimmed().isEmpty()) continue;
    EXPECT_LE(origin + TextWidthFor(p.Text, "Courier New", 10), PrintPageWidth() - origin) << p.Text.toStdString();
    if (origin == 200) {
      EXPECT_TRUE(bold) << p.Text.toStdString();
      head += p.Text;
      ++headLines;
    } else {
      module += p.Text + " ";
    }
  }
  EXPECT_GE(headLines, 2);
  EXPECT_EQ(head, "Equipement:2 Description:KT C.Garde:0 Param:" + QString::fromStdString(params));
  EXPECT_EQ(module.simplified(),
            "Description:4 DI Type:Input NB Bytes:4 Mot:IW Comm:Kalvero" + QString::fromStdString(comment));
}

// The rule of each page header lies one title height down, under the title, not on the page's top edge.
TEST_F(SlaveTablePrint, TheHeaderRuleLiesUnderTheTitle) {
  SlaveSheet s = Station();
  s.Cell(ColStation, 3) = "2";
  s.Cell(ColDescription, 3) = "M3";
  std::vector<PrintCommand> c = Print(s, 1);
  const int height = TextHeightFor("Titre", "Arial", 8);
  ASSERT_GT(height, 0);
  int rules = 0;
  for (const PrintCommand& p : c)
    if (p.Kind == PrintKind::Rule) {
      ++rules;
      EXPECT_EQ(std::vector<int>({p.X1, p.Y1, p.Y2}), std::vector<int>({150, height, height}));
      EXPECT_EQ(p.X2, PrintPageWidth());
    }
  EXPECT_EQ(rules, 2) << "a second page";
}

}  // namespace

// The print button prints the table as Profiset's own file, told in a box; another program's print-out
// stays.
TEST_F(ProfisetWindow, ThePrintOutIsProfisetsOwnFileToldInABox) {
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no print server, so no printer
  const OtherPrintOut serlink("Serlink - Serlink.Cfg.pdf");
  Open();
  ChooseGsd("COMPACT.GSD");
  AddModule(0);
  ClearPromptLog();
  Click("Button7");
  ExpectPrintOutTold(project.filePath("Prints/Profiset - Profiset.DP.pdf"), serlink);
}
