// The build window BUILDER driven through its widgets: choosing the folder, moving names between the
// lists, and building in alphabetical order with each source's result.
#include <QRadioButton>
#include <climits>

#include "ide/unittools/tests/toolkit.h"
#include "ide/unittools/unittoolforms.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"

namespace {

// The smallest source these tests need to compile; the caller's name should match the file it is
// written to.
std::string UnitSource(const char* name) {
  return std::string("UNIT ") + name + ";\nINTERFACE\nVAR Level : Integer;\nIMPLEMENTATION\n";
}

class Builder : public WindowTest {
protected:
  // The sources are written before the window opens, modules in one folder and project units in
  // the other, so each radio button has its own names to show. Beta names a type that is declared
  // nowhere and serves as the source that fails.
  void SetUp() override {
    WindowTest::SetUp();
    Write(fs::path(ModulesFolder) / "Pump.mf", UnitSource("Pump"));
    Write(fs::path(ModulesFolder) / "Valve.mf", UnitSource("Valve"));
    Write(fs::path(ProjectFolder) / "Alpha.pas", UnitSource("Alpha"));
    Write(fs::path(ProjectFolder) / "Beta.pas", "UNIT Beta;\nINTERFACE\nVAR Level : Missing;\nIMPLEMENTATION\n");
    Write(fs::path(ProjectFolder) / "Gamma.pas", UnitSource("Gamma"));
    ASSERT_TRUE(InitBuilderForm());
    Open(BuilderForm(), "BUILDER");
  }
  void TearDown() override {
    FreeBuilderForm();
    WindowTest::TearDown();
  }
  QRadioButton* Radio(const char* name) { return qobject_cast<QRadioButton*>(Widget(name)); }
  void Choose(const char* name) { Click(name); }
  // Compiles Beta directly to get the message the window should show, so the test does not depend
  // on its wording.
  std::string BetaError() {
    Compiler compiler;
    EXPECT_FALSE(compiler.CompileFile(ProjectFolder + "/Beta.pas"));
    return compiler.errorText;
  }
};

TEST_F(Builder, BuildsInAlphabeticalOrderWhateverTheOrderOfMoving) {
  EXPECT_TRUE(Radio("Switch1")->isChecked());
  EXPECT_FALSE(Radio("Switch2")->isChecked());
  EXPECT_EQ(Items("ListBox1"), (Strings{"Pump.mf", "Valve.mf"}));
  Choose("Switch2");
  EXPECT_FALSE(Radio("Switch1")->isChecked()) << "one radio button clears the other";
  EXPECT_EQ(Items("ListBox1"), (Strings{"Alpha.pas", "Beta.pas", "Gamma.pas"}));

  // Moved in the reverse of alphabetical order, by double click and by drag, so a list that kept
  // the order of arrival would be caught below.
  DoubleClick("ListBox1", "Gamma.pas");
  Drag("ListBox1", "Beta.pas", "ListBox2");
  DoubleClick("ListBox1", "Alpha.pas");
  EXPECT_EQ(Items("ListBox1"), Strings{});
  EXPECT_EQ(Items("ListBox2"), (Strings{"Alpha.pas", "Beta.pas", "Gamma.pas"}));

  char before[PATH_MAX];
  // Without this check a failed call would leave the buffer unset and the comparison of the two
  // folders meaningless.
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  Click("Button1");
  // Beta fails in the middle and Gamma is still built: one error does not stop the rest.
  EXPECT_EQ(Items("ListBox3"),
            (Strings{"Alpha.pas   Compilation OK", "Beta.pas   " + BetaError(), "Gamma.pas   Compilation OK"}));
  EXPECT_TRUE(fs::exists(fs::path(ProjectFolder) / "Alpha.KPU"));
  // A failed source must leave no unit file behind.
  EXPECT_FALSE(fs::exists(fs::path(ProjectFolder) / "Beta.KPU"));
  EXPECT_TRUE(fs::exists(fs::path(ProjectFolder) / "Gamma.KPU"));
  char after[PATH_MAX];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after) << "the build changes no current folder";
  Picture("BUILDER.png");

  Choose("Switch1");
  EXPECT_EQ(Items("ListBox1"), (Strings{"Pump.mf", "Valve.mf"}));
  // Going back to the modules empties the chosen names and the results too, as both belong to the
  // project folder.
  EXPECT_EQ(Items("ListBox2"), Strings{});
  EXPECT_EQ(Items("ListBox3"), Strings{});
}

TEST_F(Builder, ModulesAreBuiltFromTheModulesFolder) {
  // No radio button is clicked: the window opens on the modules.
  DoubleClick("ListBox1", "Valve.mf");
  Click("Button1");
  EXPECT_EQ(Items("ListBox3"), (Strings{"Valve.mf   Compilation OK"}));
  EXPECT_TRUE(fs::exists(fs::path(ModulesFolder) / "Valve.KPU"));
}

TEST_F(Builder, SwitchingFoldersEmptiesBothLists) {
  Click("Button3");
  Click("Button1");
  // Both modules were built, so the lists are known to be filled before the switch; otherwise
  // their emptiness afterwards would prove nothing.
  ASSERT_EQ(Items("ListBox3").size(), 2u);
  Choose("Switch2");
  EXPECT_EQ(Items("ListBox2"), Strings{});
  EXPECT_EQ(Items("ListBox3"), Strings{});
}

TEST_F(Builder, ButtonsDeleteKeyAndDragMoveNames) {
  Choose("Switch2");
  Click("Button3");
  EXPECT_EQ(Items("ListBox1"), Strings{});
  EXPECT_EQ(Items("ListBox2"), (Strings{"Alpha.pas", "Beta.pas", "Gamma.pas"}));
  Select("ListBox2", "Beta.pas");
  // The key takes the name off the build list and returns it to the first one; the source file
  // stays.
  Key(Qt::Key_Delete);
  EXPECT_EQ(Items("ListBox1"), (Strings{"Beta.pas"}));
  Drag("ListBox2", "Gamma.pas", "ListBox1");
  EXPECT_EQ(Items("ListBox1"), (Strings{"Beta.pas", "Gamma.pas"}));
  EXPECT_EQ(Items("ListBox2"), (Strings{"Alpha.pas"}));
  DoubleClick("ListBox2", "Alpha.pas");
  EXPECT_EQ(Items("ListBox2"), Strings{});
  // By now the three names are back in the first list, so Button3 moves them over together and
  // Button4 brings them back.
  Click("Button3");
  Click("Button4");
  EXPECT_EQ(Items("ListBox1"), (Strings{"Alpha.pas", "Beta.pas", "Gamma.pas"}));
  EXPECT_EQ(Items("ListBox2"), Strings{});
}

// A unit that compiled but whose unit file could not be written failed.
TEST_F(Builder, AUnitThatCannotBeWrittenIsAFailure) {
  // A folder stands where the unit file should go. This blocks the write even for a privileged
  // user, whom file permissions would not stop.
  fs::create_directories(fs::path(ProjectFolder) / "Alpha.KPU");
  Choose("Switch2");
  DoubleClick("ListBox1", "Alpha.pas");
  Click("Button1");
  Strings results = Items("ListBox3");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].find("Alpha.pas   "), 0u);
  EXPECT_EQ(results[0].find("Compilation OK"), std::string::npos) << results[0];
  // The result has to name the file that could not be written, as the source itself has no error
  // to show.
  EXPECT_NE(results[0].find("Alpha.KPU"), std::string::npos) << results[0];
}

TEST_F(Builder, QuitAndEscapeClose) {
  Click("Button2");
  EXPECT_FALSE(form->isVisible());
  // Opened again because the button has already closed it, and Escape needs a visible window to
  // act on.
  Open(BuilderForm(), "BUILDER");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
}

// The project's global variables built with LEVEL made a Word: the program compiled against the
// Integer is named in the status line and a box, as at every compile of the globals; the one that does
// not use LEVEL is not.
TEST_F(Builder, BuildingTheGlobalsNamesTheProgramsTheyLeaveStale) {
  // The two versions differ in the type of LEVEL alone, so COUNT gives no reason to name a
  // program.
  const auto globals = [](const char* level) {
    return std::string("UNIT\r\nInterface\r\nVAR\r\n LEVEL : ") + level + ";\r\n COUNT : Integer;\r\nBEGIN\r\nEND.\r\n";
  };
  // Compiled ahead of the two programs because both use it.
  CompileUnit("MVarglob.pas", globals("Integer"));
  CompileUnit("Tank.pas", "PROGRAM Tank;\r\nUSES MVarglob;\r\nBEGIN\r\n  LEVEL := LEVEL + 1;\r\nEND.\r\n");
  CompileUnit("Counter.pas", "PROGRAM Counter;\r\nUSES MVarglob;\r\nBEGIN\r\n  COUNT := COUNT + 1;\r\nEND.\r\n");
  // Just the source is replaced: the programs still rest on the Integer version when the window
  // builds the new one.
  Write(fs::path(ProjectFolder) / "MVarglob.pas", globals("Word"));
  Choose("Switch2");
  DoubleClick("ListBox1", "MVarglob.pas");
  Click("Button1");
  ASSERT_EQ(Items("ListBox3"), Strings{"MVarglob.pas   Compilation OK"});
  // Caption and status text are taken through the translation, so the test holds in whatever
  // language is set.
  const std::string caption = TranslateUtf8("Variables globales changées");
  EXPECT_TRUE(StepUntil([&] { return Asked(QString::fromStdString(caption)) == 1; })) << "said once the build is done";
  // The filled text holds TANK with the variable concerned and no other program, which also proves
  // that COUNTER was left out.
  EXPECT_EQ(StatusText, TranslateFilled("Variables globales changées : compilez et chargez de nouveau %1", {"TANK (LEVEL)"}));
}

}  // namespace
