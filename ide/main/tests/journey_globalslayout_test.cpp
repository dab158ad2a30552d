// One layout at a time in the shared image. A type changed in the globals editor and compiled without a
// load: the run-time runs the variables of the compile before, and neither the watch page nor a watcher
// started then shows another variable's bytes or writes into another variable; once the run-time loads
// a program again it takes the new globals, and the values come back right. A record of one field shows
// as its field in every notation, and a forcing refused shows the value again.
#include <QComboBox>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <chrono>

#include "editors/source/colmemo.h"
#include "ide/livewatch/watchformat.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "pascal/machine/sharedimage.h"
#include "unit32/loadedvars/liveglobals.h"
#include "unit32/loadedvars/loadedvars.h"

namespace {

// The journey's globals once LEVEL is a Word, as typed in the editor.
const QStringList TankGlobals = {" LEVEL : Word;", " PERCENT : Integer;", " FILLING : Boolean;", " PUMP : Boolean;",
                                 " MODE : String;"};

class GlobalsLayoutJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override {
    return " LEVEL : Integer;\r\n PERCENT : Integer;\r\n FILLING : Boolean;\r\n PUMP : Boolean;\r\n MODE : String;\r\n";
  }
  void TearDown() override {
    if (watcher_.state() != QProcess::NotRunning) {
      watcher_.kill();
      watcher_.waitForFinished(5000);
    }
    KalbenchDriver::TearDown();
  }

  static std::string Cell(TQlGrid* grid, int col, int row) { return platform::wideToUtf8(grid->CellText(col, row)); }
  static std::vector<std::string> Values(TQlGrid* grid) {
    std::vector<std::string> values;
    for (int row = 1; row <= 5; ++row) values.push_back(Cell(grid, 1, row));
    return values;
  }
  static std::string Shown(TQlGrid* grid) {
    std::string shown;
    for (const std::string& v : Values(grid)) shown += "[" + v + "]";
    return shown;
  }
  static std::string Image() { return std::string(reinterpret_cast<const char*>(SharedImage()), 600); }
  static TColMemo* GlobalsEditor() {
    HmiObject* object = FindFormComponent(FindFormByName("EDITVARS"), "Window3");
    return object ? dynamic_cast<TColMemo*>(object) : nullptr;
  }

  // The globals editor opened from the project tree, its text replaced with the keys (all selected from
  // its start to its end, then typed a line after the other), then "Compiler" on the tool bar.
  void CompileGlobals(const QStringList& declarations) {
    ASSERT_TRUE(OpenFromTree("Variables"));
    ASSERT_TRUE(StepUntil([] { return GlobalsEditorActive && GlobalsEditor(); }));
    Click(GlobalsEditor()->viewport(), {5, 5});
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    for (const QString& line : declarations) {
      if (&line != &declarations.front()) Key(Qt::Key_Return);
      Type(line);
    }
    const std::string unit = Read("MVarglob.KPU");
    Click(MainObject("Button5"));  // "Compiler"
    ASSERT_TRUE(StepUntil([&] { return Read("MVarglob.KPU") != unit; }))
        << "the globals are compiled: " << GlobalsEditor()->text().toStdString();
  }

  // The demo's watcher, started in the project folder in an English session; what it printed so far.
  void StartWatcher() {
    QProcessEnvironment session = QProcessEnvironment::systemEnvironment();  // an English session
    session.remove("LC_ALL");
    session.remove("LC_MESSAGES");
    session.insert("LANG", "en_US.UTF-8");
    watcher_.setProcessEnvironment(session);
    watcher_.setWorkingDirectory(QString::fromStdString(project));
    watcher_.setProcessChannelMode(QProcess::MergedChannels);
    watcher_.start(QString::fromStdString(std::string(KPLC_BIN) + "/demowatch"), {});
    ASSERT_TRUE(watcher_.waitForStarted());
  }
  // True once the watcher printed text after what was read before; the main window runs meanwhile.
  bool WatcherSays(const std::string& text) {
    const size_t from = read_;
    const bool said = StepUntil([&] {
      said_ += watcher_.readAll().toStdString();
      return said_.find(text, from) != std::string::npos;
    });
    if (said) read_ = said_.find(text, from) + text.size();
    return said;
  }

  QProcess watcher_;
  std::string said_;
  size_t read_ = 0;
};

TEST_F(GlobalsLayoutJourney, AGlobalsCompileWithoutALoadShowsNoOtherVariablesBytes) {
  Write("Tank.pas",
        "PROGRAM Tank;\r\nUSES MVarglob;\r\nBEGIN\r\n  IF START_PROG THEN BEGIN\r\n    LEVEL := 658;\r\n    PERCENT := 42;\r\n"
        "    FILLING := TRUE;\r\n    MODE := 'auto';\r\n  END;\r\nEND.\r\n");
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(project + "/Tank.pas") && compiler.WriteKpuFile()) << compiler.errorText;
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  ReloadAfterCompile("Tank");
  ASSERT_TRUE(StepUntil([] { return LoadedInteger("PERCENT") == 42; })) << "the run-time runs the program";

  TQlGrid* watch = OpenWatchPage();
  ASSERT_TRUE(watch);
  const char* names[] = {"LEVEL", "PERCENT", "FILLING", "PUMP", "MODE"};
  for (int row = 1; row <= 5; ++row) TypeIntoCell(watch, 0, row, names[row - 1]);
  const std::vector<std::string> running = {"658", "42", "True", "False", "auto"};
  ASSERT_TRUE(StepUntil([&] { return Values(watch) == running; })) << Shown(watch);

  // LEVEL made a Word: every variable after it moves by two bytes in the new unit, which the run-time
  // does not take until it loads a program.
  ASSERT_NO_FATAL_FAILURE(CompileGlobals(TankGlobals));
  const std::string unavailable = TranslateUtf8(UnavailableValueText);
  EXPECT_TRUE(StepUntil([&] { return Values(watch) == std::vector<std::string>(5, unavailable); })) << Shown(watch);
  EXPECT_EQ(Cell(watch, 2, 2), "") << "no hexadecimal either";
  Picture(MainForm(), "journey_globals_layout_unavailable.png");

  // Writing PUMP writes nothing: under the new layout its place holds a byte of the run-time's PERCENT,
  // which the program set once.
  const std::string image = Image();
  TypeIntoCell(watch, 1, 4, "True");
  Steps(5);
  EXPECT_EQ(Image(), image) << "no byte of the image written";
  EXPECT_EQ(Cell(watch, 1, 4), unavailable);

  // A watcher started now prints no value of the variables it would read at another place.
  ASSERT_NO_FATAL_FAILURE(StartWatcher());
  EXPECT_TRUE(WatcherSays("values not available: it runs the global variables of another compile")) << said_;
  EXPECT_TRUE(WatcherSays("  LEVEL=  PERCENT=  FILLING=  PUMP=  MODE=  CYCLE")) << said_;

  // The program compiled and loaded again: the run-time takes the new globals, keeping the values whose
  // variables kept their place, and every reader shows them right.
  ASSERT_NO_FATAL_FAILURE(CompileAndLoad("Tank"));
  EXPECT_TRUE(StepUntil([&] { return Values(watch) == running; })) << Shown(watch);
  EXPECT_TRUE(WatcherSays("values shown again")) << said_;
  EXPECT_TRUE(WatcherSays("  LEVEL=658  PERCENT=42  FILLING=True  PUMP=False  MODE=auto")) << said_;

  // PUMP written from the watch page changes PUMP's byte and no other.
  const std::string before = Image();
  TypeIntoCell(watch, 1, 4, "True");
  ASSERT_TRUE(StepUntil([] { return GetLoadedBool("PUMP"); }));
  const std::string after = Image();
  const size_t pump = size_t(FindRunVar("PUMP")->Address - SharedImage());
  for (size_t i = 0; i < before.size(); ++i)
    if (i != pump) {
      EXPECT_EQ(before[i], after[i]) << "byte " << i;
    }
  EXPECT_TRUE(WatcherSays("PUMP=True")) << said_;

  // A variable added that no program uses: nothing names a stale program, and the status line says why
  // the values are not available, until the run-time loads a program again.
  ASSERT_NO_FATAL_FAILURE(CompileGlobals(TankGlobals + QStringList{" SPARE : Integer;"}));
  const std::string why = TranslateUtf8(OtherGlobalsText);
  EXPECT_TRUE(StepUntil([&] { return StatusLine() == why; })) << "the status line reads \"" << StatusLine() << "\"";
  EXPECT_TRUE(StepUntil([&] { return Values(watch)[1] == unavailable; })) << Shown(watch);
  EXPECT_TRUE(WatcherSays("  LEVEL=658  PERCENT=42")) << "the watcher's tables still hold the image's layout";
  ASSERT_NO_FATAL_FAILURE(CompileAndLoad("Tank"));
  EXPECT_TRUE(StepUntil([&] { return Values(watch)[1] == "42" && StatusLine() != why; }))
      << Shown(watch) << "; the status line reads \"" << StatusLine() << "\"";
}

class OneFieldRecordJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override {
    return " MODE : String;\r\nTYPE T1 = RECORD W : Integer; END;\r\nVAR\r\n GW : T1 = 5;\r\n";
  }
  static std::string Cell(TQlGrid* grid, int col, int row) { return platform::wideToUtf8(grid->CellText(col, row)); }
  static std::string Row(TQlGrid* grid, int row) {
    return Cell(grid, 1, row) + " | " + Cell(grid, 2, row) + " | " + Cell(grid, 3, row);
  }
};

// GW shows as the Integer it holds in every notation, and takes a value typed in any of them.
TEST_F(OneFieldRecordJourney, TheWatchPageShowsItAsItsFieldInEveryNotation) {
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  TQlGrid* watch = OpenWatchPage();
  ASSERT_TRUE(watch);
  TypeIntoCell(watch, 0, 1, "GW");
  const auto shows = [&](int32_t v) {
    return Row(watch, 1) == std::to_string(v) + " | " + FormatHex(v) + " | " + FormatBinary(v);
  };
  EXPECT_TRUE(StepUntil([&] { return shows(5); })) << Row(watch, 1);
  const struct {
    int col;
    const char* typed;
    int32_t value;
  } cases[] = {{1, "6", 6}, {2, "$10", 16}, {3, "101", 5}};
  for (const auto& c : cases) {
    TypeIntoCell(watch, c.col, 1, c.typed);
    EXPECT_TRUE(StepUntil([&] { return LoadedInteger("GW") == c.value && shows(c.value); }))
        << c.typed << ": " << LoadedInteger("GW") << "; " << Row(watch, 1);
  }
}

// A text with a character Windows-1252 cannot hold, typed into a forcing field of the simulation page:
// a box names it, nothing is written, and the field shows the value again.
TEST_F(OneFieldRecordJourney, ARefusedForcingShowsTheValueAgain) {
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  SetLoadedVarText("MODE", "auto");
  ASSERT_TRUE(OpenWatchPage());
  HmiForm* watch = Form("VisuDyn");
  auto* pages = watch->findChild<QTabWidget*>();
  ASSERT_TRUE(pages);
  Click(pages->tabBar(), pages->tabBar()->tabRect(1).center());  // "Simulation"
  ASSERT_TRUE(StepUntil([pages] { return pages->currentIndex() == 1; }));

  // MODE, the one String variable, chosen in the strings' drop-down list and dragged onto the field.
  auto* strings = qobject_cast<QComboBox*>(Widget(watch, "Combo4"));
  ASSERT_TRUE(strings);
  ASSERT_EQ(strings->currentText(), "Mode");
  QWidget* field = Widget(watch, "Edit1");
  Drag(strings, strings->rect().center(), field, field->rect().center());
  ASSERT_TRUE(StepUntil([&] { return ShownText(watch, "Text54", [] { return GetFigureText(); }) == "Mode"; }))
      << "the forcing field is bound to MODE";

  Click(field);
  TypeOver(field, QString::fromUtf8("a\xCE\xA9" "b"));
  Key(Qt::Key_Return);
  ASSERT_TRUE(StepUntil([] { return !PromptLog().empty(); })) << "a box says why";
  EXPECT_EQ(PromptLog().back().text.toStdString(), TranslateUtf8("Caract\xC3\xA8re absent de Windows-1252 : ") + "\xCE\xA9");
  std::string mode_;
  ASSERT_TRUE(GetLoadedVarText("MODE", mode_));
  EXPECT_EQ(mode_, "auto") << "nothing written";
  EXPECT_TRUE(StepUntil([&] { return ShownText(watch, "Edit1", [] { return GetObjectText(); }) == "auto"; }))
      << "the field reads \"" << ShownText(watch, "Edit1", [] { return GetObjectText(); }) << "\"";
}

}  // namespace
