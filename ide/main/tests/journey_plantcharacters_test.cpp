// The plant's characters through the watch page and the task window: a string of PLC memory is
// Windows-1252, read and typed on the watch page as the program compares it; a unit whose file name has
// an accent (UTF-8 on the disk) is listed, dragged, loaded and saved in a task list, and task lists in
// either encoding load it.
#include <QListWidget>

#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/runvisu/runvisu.h"

namespace {

const QString AccentedUnit = QString::fromUtf8("UNIT\xC3\xA9");  // UNITé, as the run-time names the unit

class PlantCharactersJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override {
    return " COUNT : Integer=42;\r\n MODE : String;\r\n MATCH : Integer;\r\n DONE : Integer;\r\n";
  }
  void Compile(const std::string& file) {
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(project + "/" + file) && compiler.WriteKpuFile()) << compiler.errorText;
  }
  static std::string Cell(TQlGrid* grid, int col, int row) { return platform::wideToUtf8(grid->CellText(col, row)); }
  // The bytes of a String variable in the shared image: its length byte and characters.
  static std::string ImageString(const std::string& name) {
    const TVarRun* v = FindRunVar(name);
    if (!v || !v->Address) return "?";
    return std::string(reinterpret_cast<const char*>(v->Address), size_t(v->Address[0]) + 1);
  }

  static HmiForm* Tasks() { return FindFormByName("StatusMo"); }
  QListWidget* Programs() { return qobject_cast<QListWidget*>(Widget(Tasks(), "ListBox2")); }
  static std::vector<std::string> TaskNames() {
    std::vector<std::string> names;
    auto* grid = dynamic_cast<TQlGrid*>(FindFormComponent(Tasks(), "Window1"));
    for (int row = 1; grid && row < grid->RowCount(); ++row)
      if (!Cell(grid, 2, row).empty()) names.push_back(Cell(grid, 2, row));
    return names;
  }
  // The task list file of that name chosen in the dialog of the button, and the question answered Yes.
  void ListButton(const char* button, const std::string& file) {
    QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/" + file), 0});
    if (std::string(button) != "Button1") QueuePromptAnswer({AnswerYes, {}, 0});
    Click(Tasks(), button);
    Steps(3);
  }
  void ClearTasks() {
    QueuePromptAnswer({AnswerYes, {}, 0});
    Click(Tasks(), "Button2");
    ASSERT_TRUE(StepUntil([] { return TaskNames().empty(); })) << "every task unloaded";
  }
};

// MODE is set to 'Été' by a program compiled from a Windows-1252 source, which compares it with 'Noël'.
TEST_F(PlantCharactersJourney, TheWatchPageReadsAndWritesAStringAsThePlantHoldsIt) {
  Write("Modes.pas",
        "PROGRAM Modes;\r\nUSES MVarglob;\r\nBEGIN\r\n"
        "  IF DONE = 0 THEN BEGIN MODE := '\xC9t\xE9'; DONE := 1; END;\r\n"
        "  IF MODE = 'No\xEBl' THEN MATCH := 1 ELSE MATCH := 2;\r\nEND.\r\n");
  ASSERT_NO_FATAL_FAILURE(Compile("Modes.pas"));
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  ReloadAfterCompile("Modes");
  ASSERT_TRUE(StepUntil([] { return LoadedInteger("DONE") == 1; })) << "the program runs";

  TQlGrid* watch = OpenWatchPage();
  ASSERT_TRUE(watch);
  TypeIntoCell(watch, 0, 1, "MODE");
  TypeIntoCell(watch, 0, 2, "MATCH");
  ASSERT_TRUE(StepUntil([&] { return Cell(watch, 1, 1) == "\xC3\x89t\xC3\xA9" && Cell(watch, 1, 2) == "2"; }))
      << "shown: " << Cell(watch, 1, 1) << ", " << Cell(watch, 1, 2);

  TypeIntoCell(watch, 1, 1, QString::fromUtf8("No\xC3\xABl"));
  ASSERT_TRUE(StepUntil([] { return ImageString("MODE") == "\x04No\xEBl"; }))
      << "four Windows-1252 characters in the image: " << ImageString("MODE");
  EXPECT_TRUE(StepUntil([] { return LoadedInteger("MATCH") == 1; })) << "the program finds MODE = 'Noël'";
  EXPECT_TRUE(StepUntil([&] { return Cell(watch, 1, 1) == "No\xC3\xABl" && Cell(watch, 1, 2) == "1"; }))
      << "shown: " << Cell(watch, 1, 1) << ", " << Cell(watch, 1, 2);

  // A character Windows-1252 has no place for is refused, never stored as another.
  TypeIntoCell(watch, 1, 1, QString::fromUtf8("\xC5\x91"));  // ő
  Steps(3);
  EXPECT_EQ(ImageString("MODE"), "\x04No\xEBl");
  EXPECT_TRUE(StepUntil([&] { return Cell(watch, 1, 1) == "No\xC3\xABl"; })) << "the value shown again";
  Picture(Form("VisuDyn"), "journey_plant_characters_watch.png");
}

// A character Windows-1252 cannot hold, typed into a value's cell, is named in a box; the value stays
// as it was in memory and in the cell.
TEST_F(PlantCharactersJourney, TheWatchPageNamesACharacterItCannotWrite) {
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  SetLoadedVarText("MODE", "No\xEBl");
  TQlGrid* watch = OpenWatchPage();
  ASSERT_TRUE(watch);
  TypeIntoCell(watch, 0, 1, "MODE");
  TypeIntoCell(watch, 0, 2, "COUNT");
  ASSERT_TRUE(StepUntil([&] { return Cell(watch, 1, 1) == "No\xC3\xABl" && Cell(watch, 1, 2) == "42"; }));

  struct Case {
    int col, row;
    const char* typed;     // UTF-8
    const char* refused;   // the character the box names
    const char* shown;     // the cell afterwards, as the value was
  };
  const Case cases[] = {
      {1, 1, "a\xCE\xA9" "b", "\xCE\xA9", "No\xC3\xABl"},  // aΩb into a String
      {1, 1, "\xC5\x91" "x", "\xC5\x91", "No\xC3\xABl"},   // őx
      {1, 2, "4\xCE\xA9", "\xCE\xA9", "42"},                // into an Integer's value
      {2, 2, "$1\xE2\x82\xAC\xCE\xA9", "\xCE\xA9", "$0000002A"},  // its hexadecimal, past a held €
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ClearPromptLog();
    TypeIntoCell(watch, c.col, c.row, QString::fromUtf8(c.typed));
    // The box comes in the pass that takes the edit, before the value shows again.
    ASSERT_TRUE(StepUntil([&] { return !PromptLog().empty() || Cell(watch, c.col, c.row) == c.shown; }));
    ASSERT_EQ(PromptLog().size(), 1u) << "a box says why";
    EXPECT_EQ(PromptLog().back().text.toStdString(),
              TranslateUtf8("Caract\xC3\xA8re absent de Windows-1252 : ") + c.refused);
    EXPECT_EQ(ImageString("MODE"), "\x04No\xEBl");
    EXPECT_EQ(LoadedInteger("COUNT"), 42);
    EXPECT_TRUE(StepUntil([&] { return Cell(watch, c.col, c.row) == c.shown; })) << Cell(watch, c.col, c.row);
  }
}

TEST_F(PlantCharactersJourney, AnAccentedUnitIsLoadedFromTheTaskWindowAndFromTaskListsInEitherEncoding) {
  Write("Unit\xC3\xA9.pas", "PROGRAM Unite;\r\nUSES MVarglob;\r\nBEGIN\r\n  COUNT := COUNT + 1;\r\nEND.\r\n");
  ASSERT_NO_FATAL_FAILURE(Compile("Unit\xC3\xA9.pas"));
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  Choose(29);
  ASSERT_TRUE(StepUntil([] { return Opened(Tasks()); }));

  ASSERT_TRUE(StepUntil([&] { return !Programs()->findItems(AccentedUnit, Qt::MatchExactly).empty(); }))
      << "the list shows the file's name as it is";
  QListWidgetItem* item = Programs()->findItems(AccentedUnit, Qt::MatchExactly)[0];
  QWidget* grid = dynamic_cast<TQlGrid*>(FindFormComponent(Tasks(), "Window1"))->viewport();
  Drag(Programs()->viewport(), Programs()->visualItemRect(item).center(), grid, grid->rect().center());
  ASSERT_TRUE(StepUntil([] { return TaskNames() == std::vector<std::string>{AccentedUnit.toStdString()}; }))
      << "dragged and loaded; load error: " << GetLoadError();
  const int32_t count = LoadedInteger("COUNT");
  EXPECT_TRUE(StepUntil([&] { return LoadedInteger("COUNT") > count + 2; })) << "it runs";
  Picture(Tasks(), "journey_plant_characters_tasks.png");

  ListButton("Button1", "Accents.Plc");
  EXPECT_EQ(Read("Accents.Plc"), "UNIT\xE9\r\n") << "saved in Windows-1252";
  Write("Utf8.Plc", "UNIT\xC3\xA9\r\n");
  for (const char* list : {"Accents.Plc", "Utf8.Plc"}) {
    ASSERT_NO_FATAL_FAILURE(ClearTasks());
    ListButton("Button3", list);
    ASSERT_TRUE(StepUntil([] { return TaskNames() == std::vector<std::string>{AccentedUnit.toStdString()}; }))
        << list << " loaded; load error: " << GetLoadError();
  }
}

}  // namespace
