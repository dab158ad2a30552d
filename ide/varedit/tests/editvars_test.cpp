// The global-variable editor EDITVARS: loading the declarations, typing aids, saving and compiling,
// compile errors on their line, reloads after outside changes, the popup's cut, and live values.
#include <cstring>
#include <QClipboard>
#include <QCursor>
#include <QToolTip>

#include "ide/varedit/tests/vareditkit.h"
#include "platform/tests/filesizelimit.h"
#include "pascal/loader/loader.h"
#include "pascal/loader/tests/unitkit.h"

namespace {

class EditVars : public VarEditTest {
protected:
  void CtrlKey(Qt::Key key) { Key(key, Qt::ControlModifier); }
  // A popup command as a click on its item hands it over: on the fourth step after it.
  void Command(int id) {
    RecordMenuCommand("", uint16_t(id));
    Steps(5);
  }
  std::pair<int, int> Caret() {
    int line, index;
    Editor()->getCursorPosition(&line, &index);
    return {line, index};
  }
  std::string Selection() { return Editor()->selectedText().toStdString(); }
};

TEST_F(EditVars, ShowsOnlyTheDeclarationLines) {
  Write(File("MVarglob.pas"), "UNIT\r\nInterface\r\nVAR\r\n A : Integer;\r\n\r\n{ pompes }\r\nBEGIN\r\n A := 1;\r\nEND.\r\n");
  OpenEditor();
  EXPECT_EQ(Lines(), (std::vector<std::string>{" A : Integer;", "", "{ pompes }"}));
  EXPECT_EQ(GlobalsEditor.lineCount, 6);
  EXPECT_FALSE(GlobalsEditor.modified);
  EXPECT_TRUE(GlobalsEditorActive);
  EXPECT_EQ(ActiveCodeEditor, Editor());
}

TEST_F(EditVars, TypingAidsAppendToTheCaretLineAndSaveGivesTheExactFile) {
  Write(File("MVarglob.pas"), Unit(""));
  OpenEditor();
  const struct {
    Qt::Key key;
    const char* line;
  } aids[] = {{Qt::Key_A, "V : Array [1..10] Of Integer;"}, {Qt::Key_B, "V : Boolean;"}, {Qt::Key_G, "V : String;"},
              {Qt::Key_R, "V : Real;"}, {Qt::Key_W, "V : Word;"}, {Qt::Key_I, "V : Integer;"}};
  for (const auto& aid : aids) {
    Editor()->setText("V");
    Editor()->setCursorPosition(0, 0);
    CtrlKey(aid.key);
    EXPECT_EQ(Lines(), std::vector<std::string>{aid.line});
    EXPECT_EQ(Caret(), std::make_pair(0, int(std::string(aid.line).size()))) << aid.line;
  }
  // A character typed with AltGr, which some keyboards give as Ctrl+Alt, is typed: nothing appended.
  Editor()->setText("V");
  Editor()->setCursorPosition(0, 1);
  Play([] { QTest::sendKeyEvent(QTest::Click, FocusTarget(), Qt::Key_A, QString::fromUtf16(u"æ"), Qt::ControlModifier | Qt::AltModifier); });
  Steps(2);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Væ"});
  // With a selection nothing is appended.
  Editor()->setText("MOTOR");
  Editor()->setSelection(0, 0, 0, 3);
  CtrlKey(Qt::Key_I);
  EXPECT_EQ(Lines(), std::vector<std::string>{"MOTOR"});

  Editor()->setCursorPosition(0, 2);
  CtrlKey(Qt::Key_I);
  EXPECT_EQ(Lines(), std::vector<std::string>{"MOTOR : Integer;"});
  EXPECT_EQ(Caret(), std::make_pair(0, 16));
  SaveRequest = true;
  Steps(1);
  EXPECT_FALSE(SaveRequest);
  EXPECT_EQ(Read(File("MVarglob.pas")), Unit("MOTOR : Integer;\r\n"));
  EXPECT_EQ(Read(File("MVarglob.Bak")), Unit(""));
  EXPECT_TRUE(fs::exists(File("MVarglob.KPU")) || fs::exists(File("MVARGLOB.KPU")));
  EXPECT_EQ(StatusText, "Compilation Ok");
  EXPECT_TRUE(GlobalIntNames.Contains("MOTOR"));
  EXPECT_FALSE(GlobalsEditor.modified);
  EXPECT_TRUE(asked.empty());
}

// A save that cannot be written (a full disk) is reported, on the status line too, where an earlier
// compilation's outcome stood, and leaves the former declarations whole.
TEST_F(EditVars, AFailedSaveKeepsTheFormerFile) {
  Write(File("MVarglob.pas"), Unit(" OLD : Integer;\r\n"));
  OpenEditor();
  Editor()->setText(" OLD : Integer;");
  SaveRequest = true;
  Steps(1);
  ASSERT_EQ(StatusText, "Compilation Ok");
  Editor()->setText(" A : Integer;\r\n B : Integer;\r\n C : Integer;");
  {
    FileSizeLimit limit(Unit(" OLD : Integer;\r\n").size());
    SaveRequest = true;
    Steps(1);
  }
  EXPECT_EQ(asked, std::vector<std::string>{"Error OpenFile "});
  EXPECT_NE(StatusText.find("MVarglob.pas"), std::string::npos) << StatusText;
  EXPECT_EQ(Read(File("MVarglob.pas")), Unit(" OLD : Integer;\r\n"));
}

TEST_F(EditVars, CompileErrorsSelectTheirDeclaration) {
  const struct {
    std::vector<const char*> lines;
    int selectedLine;  // 0-based editor line selected; -1: the box only
  } cases[] = {
      {{" A : Intgr;", " B : Integer;"}, 0},  // file line 4
      {{" A : Integer;", " B : Intgr;"}, 1},
      {{" A : Integer;", " B : Integer"}, -1},  // reported on the BEGIN line
  };
  OpenEditor();
  for (const auto& c : cases) {
    Write(File("MVarglob.pas"), Unit(" OLD : Integer;\r\n"));
    OpenRequest = true;  // reloads it, the changes left unsaved
    Steps(1);
    Write(File("MVarglob.KPU"), "old unit");
    QString text;
    for (const char* line : c.lines) text += QString(line) + "\r\n";
    text.chop(2);
    Editor()->setText(text);
    Editor()->setCursorPosition(0, 0);
    asked.clear();
    CompileRequest = true;
    Steps(1);
    EXPECT_EQ(asked, std::vector<std::string>{"Erreur Compilation"}) << c.lines[1];
    EXPECT_NE(StatusText, "Compilation Ok");
    EXPECT_EQ(Read(File("MVarglob.KPU")), "old unit") << "the previous unit stays";
    EXPECT_EQ(Read(File("MVarglob.Bak")), Unit(" OLD : Integer;\r\n"));
    if (c.selectedLine < 0) {
      EXPECT_FALSE(Editor()->hasSelectedText()) << c.lines[1];
      continue;
    }
    int fromLine, fromIndex, toLine, toIndex;
    Editor()->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    EXPECT_EQ(fromLine, c.selectedLine) << c.lines[1];
    EXPECT_EQ(toLine, c.selectedLine) << "the selection stays on its line";
    EXPECT_EQ(toIndex, Editor()->Line(c.selectedLine).size());
    EXPECT_EQ(Selection(), "Intgr;") << "from the unknown word";
  }
}

// A character its Windows-1252 file cannot hold, typed on the editor's third line: the box names that
// line as the editor shows it (the file's sixth), the caret stands on the character, nothing is written,
// and the text is still offered for saving when the window closes.
TEST_F(EditVars, ACharacterTheFileCannotHoldIsNamedAtTheEditorsLine) {
  const std::string found = Unit(" A : Integer;\r\n B : String='\xC9t\xE9';\r\n");
  Write(File("MVarglob.pas"), found);
  OpenEditor();
  std::string text;
  SetPromptResponder([&text](const PromptRequest& r) -> std::optional<PromptAnswer> {
    text = r.text.toStdString();
    return PromptAnswer{AnswerOk};
  });
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Return);
  Type(QStringLiteral(u" C : String='a→b';"));
  SaveRequest = true;
  Steps(1);
  EXPECT_EQ(text, "MVarglob.Pas est en Windows-1252, qui ne peut écrire un caractère de la ligne 3");
  int fromLine, fromIndex, toLine, toIndex;
  Editor()->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
  EXPECT_EQ(fromLine, 2);
  EXPECT_EQ(Editor()->text(2).mid(fromIndex, 1), QStringLiteral(u"→"));
  EXPECT_EQ(Read(File("MVarglob.pas")), found);

  SetPromptResponder([this](const PromptRequest& r) -> std::optional<PromptAnswer> {
    asked.push_back(r.caption.toStdString());
    return PromptAnswer{AnswerNo};
  });
  GlobalsEditorForm()->close();
  Steps(1);
  EXPECT_EQ(asked, std::vector<std::string>{"Variables Modifiées"});
}

TEST_F(EditVars, AnEmptyFileLoadsEmptyAndSavingItRemovesTheUnit) {
  Write(File("MVarglob.pas"), Unit(""));
  Write(File("MVarglob.KPU"), "unit");
  OpenEditor();
  EXPECT_EQ(Editor()->LineCount(), 0);
  answer = AnswerYes;
  NewRequest = true;  // confirmed: the editor is emptied and counts as modified
  Steps(1);
  SaveRequest = true;
  Steps(1);
  EXPECT_EQ(asked, std::vector<std::string>{"Effacement de toutes les variables"});
  EXPECT_FALSE(fs::exists(File("MVarglob.pas")));
  EXPECT_FALSE(fs::exists(File("MVarglob.KPU")));
  EXPECT_EQ(Read(File("MVarglob.Bak")), Unit(""));
}

TEST_F(EditVars, ReloadsARewrittenFileWithoutAQuestionAndAsksOnceForAnOutsideChange) {
  Write(File("MVarglob.pas"), Unit(" A : Integer;\r\n"));
  OpenEditor();
  // A creation dialog rewrites the file.
  ASSERT_TRUE(WriteWholeFile(File("MVarglob.pas"), Unit(" A : Integer;\r\n X : Boolean;\r\n")));
  GlobalsRewritten = true;
  UntilTick500();
  EXPECT_EQ(Lines(), (std::vector<std::string>{" A : Integer;", " X : Boolean;"}));
  EXPECT_FALSE(GlobalsRewritten);
  EXPECT_TRUE(asked.empty());

  // Another program changes it: one question for this change, refused.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  Write(File("MVarglob.pas"), Unit(" B : Real;\r\n"));
  UntilTick500();
  UntilTick500();
  EXPECT_EQ(asked, std::vector<std::string>{"Fichier MVarglob a changé"});
  EXPECT_EQ(Lines(), (std::vector<std::string>{" A : Integer;", " X : Boolean;"}));
  // The next change is asked again, and taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  Write(File("MVarglob.pas"), Unit(" C : Word;\r\n"));
  answer = AnswerYes;
  UntilTick500();
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(Lines(), std::vector<std::string>{" C : Word;"});
}

TEST_F(EditVars, PopupCutLeavesTheClipboardAndCopyPasteUseIt) {
  Write(File("MVarglob.pas"), Unit(" MOTEUR : Integer;\r\n"));
  OpenEditor();
  QApplication::clipboard()->setText("gardé");
  Editor()->setSelection(0, 1, 0, 7);
  Command(503);
  EXPECT_EQ(Lines(), std::vector<std::string>{"  : Integer;"});
  EXPECT_EQ(QApplication::clipboard()->text(), "gardé");
  EXPECT_TRUE(GlobalsEditor.modified);
  Command(504);
  EXPECT_EQ(Lines(), std::vector<std::string>{" MOTEUR : Integer;"}) << "undone";

  Editor()->setSelection(0, 1, 0, 7);
  Command(500);
  EXPECT_EQ(QApplication::clipboard()->text(), "MOTEUR");
  Editor()->setCursorPosition(0, 0);
  Command(501);
  EXPECT_EQ(Lines(), std::vector<std::string>{"MOTEUR MOTEUR : Integer;"});
  EXPECT_TRUE(CanPaste);
}

TEST_F(EditVars, ClosingWithChangesAsksToSave) {
  Write(File("MVarglob.pas"), Unit(" A : Integer;\r\n"));
  OpenEditor();
  Editor()->setText(" A : Integer;\r\n B : Word;");
  Steps(1);
  answer = AnswerYes;
  GlobalsEditorForm()->close();
  Steps(1);
  EXPECT_EQ(asked, std::vector<std::string>{"Variables Modifiées"});
  EXPECT_EQ(Read(File("MVarglob.pas")), Unit(" A : Integer;\r\n B : Word;\r\n"));
}

// The editor's compile reloads the unit in this program's loader keeping the live values, and only after
// a successful compile; the values of live hints come from the shared image.
class EditVarsLoaded : public EditVars {
protected:
  void SetUp() override {
    EditVars::SetUp();
    InitLoader(BuiltinProgram::Kalbench);
    UnloadAll();
  }
  void TearDown() override {
    UnloadAll();
    EditVars::TearDown();
  }
  static int32_t Value(const char* name) {
    TVarRun* v = FindRunVar(name);
    return v ? Peek<int32_t>(v->Address) : -1;
  }
};

TEST_F(EditVarsLoaded, CompileReloadsKeepingValuesAndHintsReadThem) {
  Write(File("MVarglob.pas"), Unit(" COUNT : Integer=42;\r\n"));
  ASSERT_TRUE(CompileGlobalsSource()) << StatusText;
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;  // as at start-up, with the initial values
  OpenEditor();
  EXPECT_EQ(GlobalValueText("COUNT"), "42");
  EXPECT_EQ(GlobalValueText("NOTHING"), "??");
  const int32_t seven = 7;
  std::memcpy(FindRunVar("COUNT")->Address, &seven, sizeof seven);  // variables lie unaligned

  Editor()->setText(" COUNT : Integer=42;\r\n FLAG : Boolean = True;\r\n TAB : Array [0..2] Of Integer;");
  CompileRequest = true;
  Steps(1);
  EXPECT_EQ(Value("COUNT"), 7) << "the running value stays";
  // With live values on, the word under the mouse shows its value as a hint.
  GlobalsLiveValues = true;
  QWidget* view = Editor()->viewport();
  const QPoint word(Editor()->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, 3) + 2,
                    Editor()->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, 3) + 4);
  QCursor::setPos(view->mapToGlobal(word));
  QTest::mouseMove(view, word);
  Steps(1);
  EXPECT_EQ(QToolTip::text(), "COUNT = 7");
  GlobalsLiveValues = false;
  Steps(1);
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 20000)) << "hints off";
  EXPECT_EQ(GlobalValueText("FLAG"), "True") << "a new variable takes its initial value";
  EXPECT_FALSE(GlobalValueText("TAB").empty());
  EXPECT_TRUE(InitValuesFlag) << "initial values apply again after the reload";

  Editor()->setText(" COUNT : Integer=42;\r\n LATE : Intgr;");
  CompileRequest = true;
  Steps(1);
  EXPECT_FALSE(FindRunVar("LATE"));
  EXPECT_TRUE(FindRunVar("FLAG")) << "a failed compile reloads nothing";
}

}  // namespace
