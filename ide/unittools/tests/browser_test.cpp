// The unit browser UTIL1 driven through its widgets: the report on a fixture unit line by line with
// its colours, the sections chosen by the check boxes, and the files it refuses or reads in part.
#include <QCheckBox>
#include <QScrollBar>

#include "pascal/kpu/kpufile.h"
#include "ide/unittools/kpureport.h"
#include "ide/unittools/kputime.h"
#include "ide/unittools/tests/toolkit.h"
#include "ide/unittools/unittoolforms.h"
#include "unit32/controls/owneritems.h"

namespace {

// Each declaration brings out a different form of report line: Title a constant among the
// variables, TCount a type without RECORD, Letter a type the browser has no name for, Table and
// Tags arrays, Origin a variable with a record type. Hidden shows that variables of the
// implementation are listed, Inner that its routines are not.
const char* FixSource = R"(UNIT Fix;
INTERFACE
CONST
  Title = 'Pompe';
TYPE
  TPoint = RECORD
    X : Integer;
    Tags : ARRAY[1..4] OF Byte;
  END;
  TCount = Word;
VAR
  Count : Integer = 5;
  Letter : Char;
  Table : ARRAY[0..9] OF Word;
  Origin : TPoint;
FUNCTION Twice(v : Integer; VAR s : String) : Integer;
PROCEDURE Reset;
PROCEDURE ConfigureTheStation(FirstParameterValue : Integer; VAR SecondParameterText : String; ThirdFlag : Boolean);
IMPLEMENTATION
VAR Hidden : Byte;
FUNCTION Twice(v : Integer; VAR s : String) : Integer;
BEGIN
END;
PROCEDURE Reset;
BEGIN
END;
PROCEDURE ConfigureTheStation(FirstParameterValue : Integer; VAR SecondParameterText : String; ThirdFlag : Boolean);
BEGIN
END;
PROCEDURE Inner;
BEGIN
END;
)";

// One report line: its text, colour and left offset.
struct Line {
  std::string text;
  // As the item stores it, with blue in the high byte: navy is 0x800000 here but QColor(0, 0, 128)
  // when drawn.
  uint32_t colour;
  int offset = 0;
  bool operator==(const Line&) const = default;
};
// Lets a failed comparison print the lines readably instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Line& l) {
  return out << '"' << l.text << "\" " << l.colour << " +" << l.offset;
}

class Browser : public WindowTest {
protected:
  // The unit is compiled before the window opens so that the list of units holds it; tests that
  // add files later open the window again.
  void SetUp() override {
    WindowTest::SetUp();
    CompileUnit("Fix.pas", FixSource);
    ASSERT_TRUE(InitKpuBrowserForm());
    Open(KpuBrowserForm(), "UTIL1");
  }
  void TearDown() override {
    FreeKpuBrowserForm();
    WindowTest::TearDown();
  }
  // Reads what the items hold, not what is painted, so rows scrolled out of view are included.
  std::vector<Line> Report() {
    std::vector<Line> lines;
    QListWidget* list = List("ListBox2");
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      lines.push_back({item->text().toStdString(), item->data(OwnerColourRole).toUInt(),
                       item->data(OwnerOffsetRole).toInt()});
    }
    return lines;
  }
  QCheckBox* Check(const char* name) { return qobject_cast<QCheckBox*>(Widget(name)); }
  std::string GetFigureTextOf(const char* name) {
    // Figures are looked up by name on the current form, so the tested form is made current first.
    // A missing figure gives an empty text, which fails against the expected path.
    CurrentForm = form;
    return SelectFormObject(name) ? QString::fromStdU16String(GetObjectText()).toStdString() : "";
  }
};

// The report on Fix.KPU after its date line. Each line starts with its colour: ' ' black, 'N' navy,
// 'R' red, 'F' a routine line (red, 15 pixels in).
const char* FixReport = R"(
 ---------------------------------------------------------------------------
 Sans infos Debug
 Kpu Programme
 ---------------------------------------------------------------------------
 Taille des Variables en Interface : 306 Bytes
 Taille des programmes : 76 Bytes
 ---------------------------------------------------------------------------
N          Types
 ---------------------------------------------------------------------------
 2  Types déclarés
 ---------------------------------------------------------------------------
 TPOINT   Taille du Type : 8 Bytes
 Nombre d'éléments dans Structure : 2
 
RX
     Type de l'élément : Integer
     Référence à autre type :
     Taille élément : 4 Bytes
     Type Array : Unknown
     Dimension Départ : 0
     Dimension Arrivée : 0
RTAGS
     Type de l'élément : 
     Référence à autre type :
     Taille élément : 1 Bytes
     Type Array : Byte
     Dimension Départ : 1
     Dimension Arrivée : 4
 ---------------------------------------------------------------------------
 TCOUNT   Taille du Type : 2 Bytes
 Nombre d'éléments dans Structure : 1
 
RTCOUNT
     Type de l'élément : Word
     Référence à autre type :
     Taille élément : 2 Bytes
     Type Array : Unknown
     Dimension Départ : 0
     Dimension Arrivée : 0
 ---------------------------------------------------------------------------
N          VARIABLES
 ---------------------------------------------------------------------------
 Nombre de Variables : 6
RNom de Variable : 'Title'  : 
   Valeur d'initialisation : Pompe
RNom de Variable : COUNT  : Integer
   Valeur d'initialisation : 5
RNom de Variable : LETTER  : 
RNom de Variable : TABLE  : 
 Type Array :  Word
 Taille élément : 2
 Dimension Départ : 0
 Dimension Arrivée : 9
RNom de Variable : ORIGIN  : Other Type
 Type associé : TPOINT
RNom de Variable : HIDDEN  : Byte
 ---------------------------------------------------------------------------
N          PROCEDURES & FUNCTIONS
 ---------------------------------------------------------------------------
FFunction TWICE ( V : Integer;Var S : String) : Integer;
FProcedure RESET;
FProcedure CONFIGURETHESTATION ( FIRSTPARAMETERVALUE : Integer;Var SECONDPARAMETERTEXT : String; THIRDFLAG : Boolean) ;
)";

std::vector<Line> Expected(const char* text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the raw string's first line break
  while (std::getline(in, line)) {
    // An empty report line must still be written as one space in the sample, since substr(1)
    // throws on a line with no character at all.
    char kind = line[0];
    // Routine lines share the red of the names and differ from them by the offset of 15 alone.
    uint32_t colour = kind == 'N' ? 0x800000 : kind == 'R' || kind == 'F' ? 255 : 0;
    lines.push_back({line.substr(1), colour, kind == 'F' ? 15 : 0});
  }
  return lines;
}

// The stamp changes with each compile, so the expected date is taken from the unit file itself.
double CompileTime(const std::string& file) {
  KpuUnit unit;
  // A fatal ASSERT cannot be used in a function that returns a value; on a failed read the test
  // goes on and fails at the date line too.
  EXPECT_EQ(ReadKpuFile(file, unit), KpuError::None);
  return unit.compileTime;
}

// Pixels of the item's row drawn near the colour.
int PixelsNear(QListWidget* list, int row, QColor colour) {
  QImage image = list->viewport()->grab().toImage();
  // Clipped to the image, because a row may reach past the viewport. A row scrolled out of sight
  // leaves nothing to count and gives 0.
  QRect r = list->visualItemRect(list->item(row)) & image.rect();
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      QColor c = image.pixelColor(x, y);
      // The distance is the sum over the three channels. Navy and red are 255 + 128 = 383 apart
      // and navy and black 128, so a limit of 60 accepts smoothed edges of the text without taking
      // one colour for another.
      n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 60;
    }
  return n;
}

TEST_F(Browser, ReportsAUnitLineByLineWithItsColours) {
  EXPECT_TRUE(Check("Switch1")->isChecked() && Check("Switch2")->isChecked() && Check("Switch3")->isChecked());
  EXPECT_EQ(Items("ListBox1"), (Strings{"Fix"}));
  DoubleClick("ListBox1", "Fix");
  std::vector<Line> expected = Expected(FixReport);
  std::string date = "Date de Création :  " + KpuTimeText(CompileTime(ProjectFolder + "/Fix.KPU"));
  // The sample starts after the date line, which is put in front here.
  expected.insert(expected.begin(), Line{date, 0, 0});
  EXPECT_EQ(Report(), expected);
  QListWidget* list = List("ListBox2");
  // Row 14 is the blank line after TPOINT's member count: five header lines, six lines up to the
  // number of types, then separator, name and count come before it.
  EXPECT_EQ(list->item(14)->data(Qt::DisplayRole).toString(), "") << "an empty line is code 1 alone";
  EXPECT_EQ(GetFigureTextOf("Text3"), ProjectFolder + "/Fix");

  // The scroll extent is the widest text and 20 pixels.
  int widest = 0;
  for (int i = 0; i < list->count(); ++i) widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
  // A scroll bar's maximum is the content width less the visible width: with a widest text of 600
  // pixels and a viewport of 400, it would be 220.
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), widest + 20 - list->viewport()->width());

  // Paged to the end with clicks in the scroll bar below its handle.
  QScrollBar* bar = list->verticalScrollBar();
  // The limit of 20 pages ends the loop if the clicks stop moving the bar. The click lands just
  // above the bottom arrow, taking that button to be as tall as the bar is wide.
  for (int page = 0; page < 20 && bar->value() < bar->maximum(); ++page)
    Click(bar, QPoint(bar->width() / 2, bar->height() - bar->width() - 3));
  // The pixel counts below need the last rows on screen.
  ASSERT_EQ(bar->value(), bar->maximum());
  Picture("UTIL1.png");
  // Counted from the end: three routine lines, then separator, heading and separator, then HIDDEN
  // as the seventh.
  int red = int(expected.size()) - 7;   // "Nom de Variable : HIDDEN  : Byte"
  int navy = int(expected.size()) - 5;  // the routines' heading
  // Guards the two row numbers: a change to the sample that shifts the lines stops the test here
  // rather than at a puzzling pixel count.
  ASSERT_EQ(Report()[size_t(red)].colour, 255u);
  ASSERT_EQ(Report()[size_t(navy)].colour, 0x800000u);
  // Checked on the painted image, since a right colour in the item does not prove that the text is
  // drawn with it.
  EXPECT_GT(PixelsNear(list, red, QColor(255, 0, 0)), 20);
  EXPECT_EQ(PixelsNear(list, red, QColor(0, 0, 128)), 0);
  EXPECT_GT(PixelsNear(list, navy, QColor(0, 0, 128)), 20);
  EXPECT_EQ(PixelsNear(list, navy, QColor(255, 0, 0)), 0);
}

TEST_F(Browser, CheckBoxesChooseTheSectionsAndADropShowsAUnit) {
  Drag("ListBox1", "Fix", "ListBox2");
  size_t whole = Report().size();
  // The whole report has 63 lines: 5 of header, 35 of types, 17 of variables and 6 of routines.
  ASSERT_GT(whole, 60u);
  Click("Switch1");
  Click("Switch3");
  std::vector<Line> report = Report();
  // Five header lines, three for the heading, one for the number of variables and 13 for the six
  // variables: Title, COUNT and ORIGIN take two each, TABLE five, LETTER and HIDDEN one each. The
  // two size lines belong to the types and go with them.
  ASSERT_EQ(report.size(), 5u + 3 + 1 + 13);
  EXPECT_EQ(report[6].text, "          VARIABLES");
  EXPECT_EQ(report.back().text, "Nom de Variable : HIDDEN  : Byte");
  Click("Switch1");
  Click("Switch3");
  EXPECT_EQ(Report().size(), whole);
}

TEST_F(Browser, InternalRoutinesLeaveTheHeadingAlone) {
  CompileUnit("Inside.pas", "UNIT Inside;\nINTERFACE\nIMPLEMENTATION\nPROCEDURE Hidden;\nBEGIN\nEND;\n");
  Open(KpuBrowserForm(), "UTIL1");
  DoubleClick("ListBox1", "Inside");
  std::vector<Line> report = Report();
  ASSERT_GE(report.size(), 3u);
  // The heading is followed by its closing separator and nothing else, so it is the last line but
  // one.
  EXPECT_EQ(report[report.size() - 2].text, "          PROCEDURES & FUNCTIONS");
  EXPECT_EQ(report.back().text, std::string(75, '-'));
}

TEST_F(Browser, AMissingOrForeignFileLeavesTheReport) {
  Write(fs::path(ProjectFolder) / "Old.KPU", "KPU01 from an older compiler");
  // The file has to exist while the window opens, so that its name gets into the list; it is
  // removed afterwards, and the double click then meets a missing file.
  Write(fs::path(ProjectFolder) / "Gone.KPU", "");
  Open(KpuBrowserForm(), "UTIL1");
  fs::remove(fs::path(ProjectFolder) / "Gone.KPU");
  DoubleClick("ListBox1", "Fix");
  std::vector<Line> report = Report();
  // Gone comes before Old, and the prompts are compared in that order.
  DoubleClick("ListBox1", "Gone");
  DoubleClick("ListBox1", "Old");
  EXPECT_EQ(PromptTexts(), (std::vector<QString>{"Erreur|Fichier inexistant", "Erreur|KPU Version Incompatible"}));
  EXPECT_EQ(PromptLog()[0].flags & MessageBoxStop, MessageBoxStop);
  // A refused file must not clear the list or change the name shown: both still belong to Fix.
  EXPECT_EQ(Report(), report);
  EXPECT_EQ(GetFigureTextOf("Text3"), ProjectFolder + "/Fix");
}

// A cut unit shows the parts read whole, the whole records of the part it was cut in, then the error.
TEST_F(Browser, ADamagedUnitShowsWhatWasReadThenTheError) {
  std::string bytes = Read(fs::path(ProjectFolder) / "Fix.KPU");
  KpuUnit whole;
  ASSERT_EQ(ReadKpu(bytes, whole), KpuError::None);
  // The empty error text leaves no trace, because a unit read whole gets no error line.
  std::vector<std::u16string> full = KpuReportLines(whole, {}, "");
  // The longest cut inside the variable table that keeps two variables or more.
  size_t cut = bytes.size();
  size_t varsRead = 0;
  // Goes down from the full length, so the first cut that fits is the longest. A fresh unit is
  // read each time, and the read's result is ignored because failure is expected.
  for (; cut > 0; --cut) {
    KpuUnit part;
    ReadKpu(std::string_view(bytes).substr(0, cut), part);
    varsRead = part.vars.size();
    if (part.readUpTo == KpuPart::Variables && varsRead >= 2) break;
  }
  // Zero means that no cut fitted the condition, and the rest of the test would prove nothing.
  ASSERT_GT(cut, 0u);
  Write(fs::path(ProjectFolder) / "Cut.KPU", bytes.substr(0, cut));
  Open(KpuBrowserForm(), "UTIL1");
  DoubleClick("ListBox1", "Cut");
  std::vector<Line> report = Report();
  ASSERT_GT(report.size(), 2u) << report.back().text;
  EXPECT_EQ(report.back().colour, 255u);
  // Only the start is compared, so the reader may add details after the name of the table.
  EXPECT_EQ(report.back().text.find("Fichier KPU endommagé : unit file ends inside the variable table"), 0u)
      << report.back().text;
  size_t names = 0, routineHeadings = 0;
  for (const Line& line : report) {
    names += line.text.find("Nom de Variable : ") == 0;
    routineHeadings += line.text == "          PROCEDURES & FUNCTIONS";
  }
  EXPECT_EQ(names, varsRead) << "the variables read whole, none after";
  EXPECT_EQ(routineHeadings, 0u);
  // Damage is told inside the report, unlike a missing or incompatible file, which brings up a
  // box.
  EXPECT_TRUE(PromptLog().empty());

  // Every cut of the unit: what the report shows lies in the whole report in the same order.
  for (size_t n = 0; n < bytes.size(); ++n) {
    KpuUnit part;
    ReadKpu(std::string_view(bytes).substr(0, n), part);
    std::vector<std::u16string> lines = KpuReportLines(part, {}, "cut");
    ASSERT_FALSE(lines.empty()) << n;
    // The literal is split because "\1255" would be read as the octal escape \125, the letter U,
    // and a 5.
    EXPECT_EQ(lines.back(), u"\1Fichier KPU endommagé : cut\1" u"255\1") << n;
    size_t at = 0;
    // Walks both reports once, skipping lines of the full one until each line matches; the last
    // line, the error, is left out. Stepping past every match means that repeated separators each
    // need their own counterpart. A count of a half-read table, say 1 type instead of 2, would
    // find no match and fail.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      while (at < full.size() && full[at] != lines[i]) ++at;
      ASSERT_LT(at, full.size()) << "length " << n << ", line " << i;
      ++at;
    }
  }
}

}  // namespace
