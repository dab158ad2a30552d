// The program windows offscreen, in a project folder of their own: opening in slots, New, saving with
// the backup and the unit's period, compile errors, failed writes, the declaration endings, the reload
// question, closing and quitting with modified text, and Save As.
#include <signal.h>
#include <unistd.h>

#include <QClipboard>
#include <QMenu>

#include "editors/source/window/tests/programkit.h"
#include "pascal/kpu/kpufile.h"
#include "tools/shared/mpopup.h"
#include "unit32/engine/programglobals.h"
#include "platform/paths.h"
#include "platform/tests/filesizelimit.h"
#include "unit32/project/kpuwalk.h"

namespace {

const char* const Source =
    "Unit P;\r\nInterface\r\nUses MVarGlob;\r\nImplementation\r\nVar Speed : Integer;\r\nBegin\r\n  Speed := Speed + 1;\r\nEnd.\r\n";

class ProgramWindowOffline : public ProgramWindowTest {
 protected:
  // Window 1 holds P.Pas (compiled once), its editor focused.
  TColMemo* OpenP() {
    Write("P.Pas", Source);
    Open("P");
    return Focus(1);
  }
  void Type(TColMemo* editor, const QString& text) {
    editor->insert(text);
    Steps(1);
  }
};

TEST_F(ProgramWindowOffline, OpeningFillsTheSlotsAndAFifthProgramClosesWindowFourWithItsQuestion) {
  for (const char* name : {"A", "B", "C", "D", "E"})
    Write(std::string(name) + ".Pas", std::string("Unit ") + name + ";\nInterface\nImplementation\nBegin\nEnd.\n");
  for (const char* name : {"A", "B", "C", "D"}) Open(name);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(ProgramSlotInUse[n - 1], 1);
    EXPECT_EQ(ProgramWindowForm(n)->windowTitle().toStdString(), std::string(1, char('A' + n - 1)) + ".Pas");
    EXPECT_EQ(ProgramWindowEditor(n)->Line(0).toStdString(), std::string("Unit ") + char('A' + n - 1) + ";");
  }
  TColMemo* fourth = Focus(4);
  Type(fourth, "{ changed }");
  ASSERT_TRUE(ProgramWindowModified(4));

  Answer("Programme", AnswerNo);
  Open("E");
  EXPECT_EQ(Asked("Programme D Modifi"), 1);
  EXPECT_EQ(ProgramWindowName(4), "E");
  EXPECT_EQ(fourth->Line(0), "Unit E;");
  EXPECT_TRUE(ProgramWindowForm(4)->isVisible());
  EXPECT_EQ(Read("D.Pas").find("changed"), std::string::npos) << "No discards the change";
}

TEST_F(ProgramWindowOffline, NewNamesTheNextFreeNonameAndWritesTheSkeleton) {
  Write("Noname.pas", "x");
  Write("Noname1.Pas", "x");
  Open("");
  TColMemo* editor = Focus(1);
  EXPECT_EQ(ProgramWindowName(1), project + "/Noname2");
  std::vector<std::string> lines;
  for (int i = 0; i < editor->LineCount(); ++i) lines.push_back(editor->Line(i).toStdString());
  EXPECT_EQ(lines, (std::vector<std::string>{"Unit Noname2;", "Interface", "Uses MVarGlob;", "Implementation",
                                             "Begin", "End."}));
  EXPECT_EQ(ProgramWindowForm(1)->windowTitle(), "Noname2.Pas");
  EXPECT_FALSE(ProgramWindowModified(1));

  Request(SaveRequest);
  EXPECT_TRUE(Exists("Noname2.Pas"));
  EXPECT_TRUE(Exists("Noname2.KPU"));
  EXPECT_TRUE(ProjectTreeChanged) << "a new file in the project";
}

TEST_F(ProgramWindowOffline, SaveKeepsTheBackupAndThePeriodOfAUnitFileOnly) {
  TColMemo* editor = OpenP();
  Request(SaveRequest);
  const std::string unitFile = platform::resolvePath(project + "/P.Kpu");
  ASSERT_EQ(ReadKpuPeriod(unitFile), 10);
  ASSERT_TRUE(WriteKpuPeriod(unitFile, 50, 0));

  Type(editor, "{ one }");
  Request(SaveRequest);
  EXPECT_EQ(Read("P.Bak"), Source) << "the text before the save";
  EXPECT_NE(Read("P.Pas").find("{ one }"), std::string::npos);
  EXPECT_EQ(ReadKpuPeriod(unitFile), 50) << "the unit keeps its period";
  EXPECT_EQ(StatusText, "Compilation Ok");
  EXPECT_FALSE(ProgramWindowModified(1));

  // A file of that name that is no unit file gives no period.
  { std::ofstream(unitFile, std::ios::binary) << "not a unit file at all"; }
  Request(CompileRequest);
  EXPECT_EQ(ReadKpuPeriod(unitFile), 10);
}

TEST_F(ProgramWindowOffline, ACompileErrorLeavesNoUnitFileAndSelectsTheErrorsPlace) {
  TColMemo* editor = OpenP();
  Request(SaveRequest);
  ASSERT_TRUE(Exists("P.KPU"));
  editor->SetLine(6, "  Speed := Nothing + 1;");  // reported at column 12, Nothing
  Steps(1);
  Request(SaveRequest);
  EXPECT_FALSE(Exists("P.KPU"));
  EXPECT_EQ(Asked("Erreur"), 1);
  EXPECT_NE(StatusText, "Compilation Ok");
  EXPECT_FALSE(StatusText.empty());
  int fromLine, fromColumn, toLine, toColumn;
  editor->getSelection(&fromLine, &fromColumn, &toLine, &toColumn);
  EXPECT_EQ(fromLine, 6);
  EXPECT_EQ(fromColumn, 11);
  EXPECT_EQ(toLine, 6);
  EXPECT_EQ(toColumn, editor->Line(6).size()) << "to the end of the line";
  EXPECT_FALSE(ProgramWindowModified(1)) << "the text was written";
}

// A write that fails is said in a box and on the status line, where the earlier compilation's outcome
// stood.
TEST_F(ProgramWindowOffline, AFailedWriteIsReportedKeepsTheTextModifiedAndCompilesNothing) {
  TColMemo* editor = OpenP();
  Request(SaveRequest);
  const std::string unitBefore = Read("P.KPU");
  ASSERT_FALSE(unitBefore.empty());
  ASSERT_EQ(StatusText, "Compilation Ok");
  Type(editor, QString("{%1}").arg(QString(20000, 'x')));
  {
    FileSizeLimit limit(8192);
    Request(SaveRequest);
  }
  EXPECT_EQ(Asked("Erreur"), 1);
  EXPECT_EQ(StatusText, PromptLog().back().text.toStdString());
  EXPECT_TRUE(ProgramWindowModified(1));
  EXPECT_EQ(Read("P.Pas"), Source) << "the source is never deleted first";
  EXPECT_EQ(Read("P.KPU"), unitBefore) << "nothing compiled";

  Request(SaveRequest);  // without the limit the same text saves
  EXPECT_FALSE(ProgramWindowModified(1));
  EXPECT_NE(Read("P.Pas").find("xxxx"), std::string::npos);
}

// A source with a NUL in a comment, in UTF-8 or in Windows-1252, is held whole: a key typed in it and
// a compilation write it back as it was with the key in front, and the compiler takes its string in
// Windows-1252 ("é" is one byte, whichever the file's encoding).
TEST_F(ProgramWindowOffline, ASourceWithANulCompilesAndIsWrittenBackWhole) {
  using namespace std::string_literals;
  for (const std::string& e : {"\xC3\xA9"s, "\xE9"s}) {
    SCOPED_TRACE(e.size() == 1 ? "Windows-1252" : "UTF-8");
    const std::string blink = "Unit Blink;\r\nInterface\r\nUses MVarGlob;\r\nImplementation\r\n"
                              "{ Toggles\0 the lamp }\r\nVar S : String;\r\nBegin\r\n  S := 'd"s +
                              e + "but';\r\n  G := 1 - G;\r\nEnd.\r\n";
    Write("Blink.Pas", blink);
    Open("Blink");
    TColMemo* editor = Focus(1);
    ASSERT_EQ(editor->LineCount(), 10) << "every line loaded";
    EXPECT_EQ(editor->Line(4).toStdString(), "{ Toggles\0 the lamp }"s);
    DriverTest::Type("{x}");
    Request(CompileRequest);
    EXPECT_EQ(StatusText, "Compilation Ok");
    EXPECT_EQ(Asked("Erreur"), 0);
    EXPECT_EQ(Read("Blink.Pas"), "{x}" + blink);
    EXPECT_EQ(Read("Blink.Bak"), blink);
    EXPECT_NE(Read("Blink.KPU").find("d\xE9" "but"), std::string::npos) << "the string in Windows-1252";
    Request(CompileRequest);
    EXPECT_EQ(Read("Blink.Bak"), "{x}" + blink) << "a second compilation backs up the whole text too";
    Answer("Programme", AnswerNo);
    CurrentForm = ProgramWindowForm(1);
    CloseCurrentForm();
    Steps(1);
  }
}

// A character typed that the Windows-1252 source cannot carry stops the save and the compilation with
// the file and the line named; the text stays modified and the file as it was.
TEST_F(ProgramWindowOffline, ACharacterAWindows1252SourceCannotCarryIsNotWritten) {
  const std::string source = "Unit P;\r\nInterface\r\nImplementation\r\n{ d\xE9""but }\r\nBegin\r\nEnd.\r\n";
  Write("P.Pas", source);
  Open("P");
  TColMemo* editor = Focus(1);
  editor->setCursorPosition(3, 2);
  DriverTest::Type(QStringLiteral("\u2265"));
  Request(CompileRequest);
  ASSERT_EQ(Asked("Erreur"), 1);
  const QString said = PromptLog().back().text;
  EXPECT_TRUE(said.contains("P.Pas") && said.contains("4")) << said.toStdString();
  EXPECT_EQ(Read("P.Pas"), source);
  EXPECT_FALSE(Exists("P.Bak"));
  EXPECT_FALSE(Exists("P.KPU")) << "nothing compiled";
  EXPECT_TRUE(ProgramWindowModified(1));
}

TEST_F(ProgramWindowOffline, CtrlLetterAppendsADeclarationEndingUnlessTextIsSelected) {
  TColMemo* editor = OpenP();
  editor->setCursorPosition(4, 3);
  Key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(editor->Line(4), "Var Speed : Integer; : Real;");
  int line, column;
  editor->getCursorPosition(&line, &column);
  EXPECT_EQ(line, 4);
  EXPECT_EQ(column, editor->Line(4).size()) << "the caret after the semicolon";

  editor->setSelection(6, 2, 6, 7);
  Key(Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(editor->Line(6), "  Speed := Speed + 1;");
}

TEST_F(ProgramWindowOffline, AChangeOnDiskIsOfferedForReloadOncePerChange) {
  TColMemo* editor = OpenP();
  Answer("Fichier Programme", AnswerYes);
  Steps(60);
  EXPECT_EQ(Asked("Fichier Programme"), 0);
  usleep(20000);
  Write("P.Pas", "Unit P;\n{ from outside }\n");
  Steps(60);  // 600 ms on the test clock
  EXPECT_EQ(Asked("Fichier Programme"), 1);
  EXPECT_EQ(editor->Line(1), "{ from outside }");
  Steps(120);
  EXPECT_EQ(Asked("Fichier Programme"), 1) << "once per change";
}

TEST_F(ProgramWindowOffline, ClosingAndQuittingDropWorkOnlyAfterAGoodSaveOrNo) {
  TColMemo* editor = OpenP();
  HmiForm* form = ProgramWindowForm(1);
  auto close = [&] {
    HmiForm* saved = CurrentForm;
    CurrentForm = form;
    CloseCurrentForm();
    CurrentForm = saved;
    Steps(1);
  };
  const QString big = QString("{%1}").arg(QString(20000, 'x'));

  // Yes with a save that fails: the window stays open, modified, its slot in use.
  Type(editor, big);
  Answer("Programme", AnswerYes);
  {
    FileSizeLimit limit(8192);
    close();
  }
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(ProgramWindowModified(1));
  EXPECT_EQ(ProgramSlotInUse[0], 1);
  EXPECT_EQ(Read("P.Pas"), Source);

  // The same on quit: the quit is abandoned.
  {
    FileSizeLimit limit(8192);
    Request(PendingQuitRequest);
  }
  EXPECT_FALSE(PendingQuitRequest);
  EXPECT_TRUE(ProgramWindowModified(1));

  // No lets the window close and drops the text.
  Answer("Programme", AnswerNo);
  close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ProgramSlotInUse[0], 0);
  EXPECT_EQ(Read("P.Pas"), Source);
}

TEST_F(ProgramWindowOffline, SaveAsOpensInTheProjectFolderWithoutChangingTheCurrentFolder) {
  OpenP();
  const auto before = std::filesystem::current_path();
  ASSERT_NE(before, std::filesystem::path(project));
  QString offered;
  SetPromptResponder([&](const PromptRequest& r) -> std::optional<PromptAnswer> {
    if (r.kind != PromptKind::SaveFile) return std::nullopt;
    offered = r.value;
    return PromptAnswer{AnswerOk, QString::fromStdString(project + "/Other.pas")};
  });
  Request(SaveAsRequest);
  EXPECT_EQ(offered.toStdString(), project + "/P");
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_EQ(ProgramWindowName(1), "Other");
  EXPECT_EQ(ProgramWindowForm(1)->windowTitle(), "Other.Pas");
  EXPECT_TRUE(Exists("Other.Pas"));
}

TEST_F(ProgramWindowOffline, WindowAndPopupAsShown) {
  TColMemo* editor = OpenP();
  editor->setSelection(6, 2, 6, 7);
  Steps(2);
  QApplication::processEvents();
  Picture(frame, "program_window.png");
  EXPECT_EQ(ProgramWindowForm(1)->windowTitle(), "P.Pas");

  QMenu* menu = FormPopupMenu(ProgramWindowForm(1));
  ASSERT_TRUE(menu);
  QStringList items;
  for (QAction* item : menu->actions()) items << (item->isSeparator() ? "-" : item->text());
  EXPECT_EQ(items, (QStringList{"&Annuler", "-", "&Couper", "Co&pier", "C&oller", "&Supprimer", "-",
                                "Sélectionner &Tout"}));
  // The items follow the edit state and carry their pictures.
  auto item = [&](const char* text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    ADD_FAILURE() << text;
    return menu->actions().front();
  };
  EXPECT_TRUE(item("&Couper")->isEnabled());
  EXPECT_TRUE(item("&Supprimer")->isEnabled());
  for (const char* text : {"&Annuler", "&Couper", "Co&pier", "C&oller", "&Supprimer"})
    EXPECT_FALSE(item(text)->icon().isNull()) << text;
  editor->setCursorPosition(0, 0);
  Steps(1);
  EXPECT_FALSE(item("&Couper")->isEnabled());
  EXPECT_FALSE(item("Co&pier")->isEnabled());
  editor->setSelection(6, 2, 6, 7);
  Steps(1);
  menu->popup(editor->mapToGlobal(QPoint(40, 40)));
  QApplication::processEvents();
  Picture(menu, "program_popup.png");
  menu->hide();
}

}  // namespace
