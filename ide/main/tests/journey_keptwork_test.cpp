// Work kept where a question is left unanswered. A window with changes is closed by its close box, or
// Kalbench is quit with Alt+Q, and the save question that comes is closed by its own close box or by
// Escape: the window stays, with its changes and its file as it was, and the quit is abandoned. Open and
// New over a changed program keep it the same way; a program opened a second time brings its one window
// to the front; a source compiled without an edit keeps its line ends. Work rescued at a session's end
// outlives the saves that follow and is offered at each opening until it is taken or deleted.
#include <signal.h>

#include <QAbstractButton>

#include "editors/grafcet/graffile.h"
#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderkinds.h"
#include "editors/ladder/view/ladderview.h"
#include "editors/source/colmemo.h"
#include "editors/source/window/programwindow.h"
#include "ide/main/quitsignals.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "ide/modules/moduleeditor.h"
#include "ide/varedit/globalseditor.h"
#include "platform/paths.h"
#include "platform/tests/endedrun.h"
#include "unit32/files/gestfile.h"
#include "unit32/prompt/tests/rescueanswers.h"
#include "unit32/engine/engine.h"

namespace {

enum class KeptEditor { Ladder, Grafcet, Program, Module, Globals, Dictionary, TitleBlock, ModbusSetup, ModbusTcpSetup };
// How the work would go: the window's close box, or Alt+Q; how its question is closed unanswered.
enum class WorkGoes { WindowCloseBox, AltQ };
enum class ClosedBy { CloseBox, Escape };

struct KeptCase {
  KeptEditor editor;
  WorkGoes closing;
  ClosedBy unanswered;
};

std::string EditorName(KeptEditor e) {
  switch (e) {
    case KeptEditor::Ladder: return "Ladder";
    case KeptEditor::Grafcet: return "Grafcet";
    case KeptEditor::Program: return "Program";
    case KeptEditor::Module: return "Module";
    case KeptEditor::Globals: return "Globals";
    case KeptEditor::Dictionary: return "Dictionary";
    case KeptEditor::TitleBlock: return "TitleBlock";
    case KeptEditor::ModbusSetup: return "ModbusSetup";
    case KeptEditor::ModbusTcpSetup: return "ModbusTcpSetup";
  }
  return {};
}
std::string CaseName(const KeptCase& c) {
  return EditorName(c.editor) + (c.closing == WorkGoes::WindowCloseBox ? "CloseBox" : "AltQ") +
         (c.unanswered == ClosedBy::CloseBox ? "QuestionCloseBox" : "QuestionEscape");
}
void PrintTo(const KeptCase& c, std::ostream* out) { *out << CaseName(c); }

const std::string MotorModule = "UNIT\r\nInterface\r\nUses Sysplc;\r\nSObject Procedure MOTOR( Entry : Boolean );\r\n"
                          "Implementation\r\nSObject Procedure MOTOR( Entry : Boolean );\r\nBegin\r\nEnd;\r\n";
const std::string TickerSource = "Program Ticker;\r\nUses MVarGlob;\r\nBegin\r\n  COUNT := COUNT + 1;\r\nEnd.\r\n";

class KeptWork : public KalbenchDriver {
 protected:
  static QString Tr(const char* french) { return QString::fromStdString(TranslateUtf8(french)); }

  // The next save question whose caption starts so shows for real and is closed without an answer, by
  // its close box or by Escape; every other question takes its default answer.
  void CloseNextQuestion(ClosedBy way, const QString& caption) {
    if (way == ClosedBy::CloseBox) CloseNextBox();
    else PressInNextBox({}, Qt::Key_Escape);
    SetPromptResponder([caption](const PromptRequest& r) -> std::optional<PromptAnswer> {
      if (r.kind == PromptKind::Message && r.caption.startsWith(caption)) return std::nullopt;
      return PromptAnswer{r.kind == PromptKind::Message ? DefaultMessageBoxButton(r.flags) : AnswerCancel};
    });
  }

  // The editor's file and what it holds before the change.
  void Prepare(KeptEditor e) {
    switch (e) {
      case KeptEditor::Ladder: {
        TCadreLad ladder;
        ladder.NewLadder();
        ASSERT_TRUE(ladder.PlaceElement(lk::OpenContact, ladder.Current, false));
        ladder.FileName = project + "/Pump.Lad";
        ASSERT_TRUE(ladder.SaveLadder(ladder.FileName));
        break;
      }
      case KeptEditor::Grafcet: ASSERT_NO_FATAL_FAILURE(WriteChart("Cycle.Gr7")); break;
      case KeptEditor::Program: Write("Ticker.Pas", TickerSource); break;
      case KeptEditor::Module:
        ModulesFolder = project;
        std::filesystem::copy_file(std::string(KPLC_BIN) + "/Modules/SysPLC.KPU", project + "/SysPLC.KPU",
                                   std::filesystem::copy_options::overwrite_existing);
        Write("MOTOR.Mf", MotorModule);
        break;
      case KeptEditor::Dictionary: Write("Dico.lng", "cheval\thorse\t\t\t\t\r\n"); break;
      default: break;
    }
    before = Exists(File(e)) ? Read(File(e)) : "(none)";
  }
  std::string File(KeptEditor e) const {
    switch (e) {
      case KeptEditor::Ladder: return "Pump.Lad";
      case KeptEditor::Grafcet: return "Cycle.Gr7";
      case KeptEditor::Program: return "Ticker.Pas";
      case KeptEditor::Module: return "MOTOR.Mf";
      case KeptEditor::Globals: return "MVarglob.pas";
      case KeptEditor::Dictionary: return "Dico.lng";
      case KeptEditor::TitleBlock: return "Prints/Cartouche.Cfg";
      case KeptEditor::ModbusSetup: return "Serlink.Cfg";
      case KeptEditor::ModbusTcpSetup: return "PCOPENMODBUS.TCP";
    }
    return {};
  }
  // The caption its save question starts with.
  QString Question(KeptEditor e) const {
    switch (e) {
      case KeptEditor::Ladder: return "Pump";
      case KeptEditor::Grafcet: return "Cycle";
      case KeptEditor::Program: return Tr("Programme");
      case KeptEditor::Module: return Tr("Module");
      case KeptEditor::Globals: return Tr("Variables Modifiées");
      case KeptEditor::Dictionary: return Tr("Sauvegarde Dictionnaire..");
      case KeptEditor::TitleBlock: return Tr("Données d'impression changées");
      case KeptEditor::ModbusSetup: return Tr("Sauvegarder");
      case KeptEditor::ModbusTcpSetup: return Tr("Modifications");
    }
    return {};
  }
  HmiForm* Open(KeptEditor e) {
    auto opened = [this](const QString& node, const std::string& name) {
      EXPECT_TRUE(OpenFromTree(node));
      HmiForm* form = Form(name);
      EXPECT_TRUE(StepUntil([form] { return Opened(form); })) << name;
      return form;
    };
    switch (e) {
      case KeptEditor::Ladder: return opened("PUMP", "LAD1");
      case KeptEditor::Grafcet: return opened("CYCLE", "GRAF1");
      case KeptEditor::Program: return opened("TICKER", "PROG1");
      case KeptEditor::Module: return opened("MOTOR", "EMF");
      case KeptEditor::Globals: return opened("Variables", "EditVars");
      case KeptEditor::Dictionary: return OpenFromMenu(45, "TRADUCT");
      case KeptEditor::TitleBlock: return OpenFromMenu(26, "CARTOUCHE");
      case KeptEditor::ModbusSetup: return OpenFromMenu(35, "SERLINK");
      case KeptEditor::ModbusTcpSetup: return OpenFromMenu(46, "POPENMODBUS");
    }
    return nullptr;
  }
  // A click after the last character of the editor's first line.
  void ClickFirstLine(TColMemo* editor) {
    const int y = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, long(0)));
    Click(editor->viewport(), QPoint(editor->viewport()->width() - 10, y + 4));
  }
  // Ticker opened from the tree in the first program window, and changed there.
  void ChangeTicker(TColMemo*& editor) {
    ASSERT_TRUE(OpenFromTree("TICKER"));
    ASSERT_TRUE(StepUntil([] { return ProgramWindowForm(1)->isVisible(); }));
    editor = ProgramWindowEditor(1);
    ClickFirstLine(editor);
    Type("{kept}");
    ASSERT_TRUE(StepUntil([] { return ProgramWindowModified(1); }));
  }

  // A change as a person makes it.
  void Change(KeptEditor e, HmiForm* form) {
    switch (e) {
      case KeptEditor::Ladder:
        Click(LadderGrids[0]);
        Key(Qt::Key_Insert);  // a new row
        break;
      case KeptEditor::Grafcet:
        Click(GrafcetGrids[0]);
        Key(Qt::Key_Insert);
        break;
      case KeptEditor::Program:
      case KeptEditor::Module:
      case KeptEditor::Globals: {
        auto* editor = dynamic_cast<TColMemo*>(
            FindFormComponent(form, e == KeptEditor::Program ? "Window3" : e == KeptEditor::Module ? "Edit1" : "Window3"));
        ASSERT_TRUE(editor);
        ClickFirstLine(editor);
        Type("{kept}");
        break;
      }
      case KeptEditor::Dictionary: ASSERT_NO_FATAL_FAILURE(Type(FormGrid(form, "Window2"), 2, 1, "mare")); break;
      case KeptEditor::TitleBlock: Click(Widget(form, "Switch1")); break;  // "Haut"
      case KeptEditor::ModbusSetup: ASSERT_NO_FATAL_FAILURE(Type(FormGrid(form, "Window1"), 7, 2, "pompe")); break;
      case KeptEditor::ModbusTcpSetup: ASSERT_NO_FATAL_FAILURE(Type(FormGrid(form, "Window1"), 7, 3, "vanne")); break;
    }
  }
  // The window still shows the change.
  bool Changed(KeptEditor e, HmiForm* form) {
    auto text = [form](const char* name) {
      auto* editor = dynamic_cast<TColMemo*>(FindFormComponent(form, name));
      return editor && editor->text().contains("{kept}");
    };
    switch (e) {
      case KeptEditor::Ladder: return LadderGrids[0]->Grid().Modified;
      case KeptEditor::Grafcet: return GrafcetGrids[0]->Grid().Modified;
      case KeptEditor::Program: return text("Window3") && ProgramWindowModified(1);
      case KeptEditor::Module: return text("Edit1");
      case KeptEditor::Globals: return text("Window3");
      case KeptEditor::Dictionary: return CellText(form, "Window2", 2, 1) == u"mare";
      case KeptEditor::TitleBlock: return qobject_cast<QAbstractButton*>(Widget(form, "Switch1"))->isChecked();
      case KeptEditor::ModbusSetup: return CellText(form, "Window1", 7, 2) == u"pompe";
      case KeptEditor::ModbusTcpSetup: return CellText(form, "Window1", 7, 3) == u"vanne";
    }
    return false;
  }
  void CloseWindow(HmiForm* form) {
    if (qobject_cast<QMdiSubWindow*>(form->parentWidget())) CloseChild(form);
    else CloseBox(form);
    Steps(2);
  }

  std::string before;
};

class EachEditor : public KeptWork, public testing::WithParamInterface<KeptCase> {};

TEST_P(EachEditor, AQuestionClosedUnansweredKeepsTheWork) {
  const KeptCase c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Prepare(c.editor));
  StartKalbench();
  HmiForm* form = Open(c.editor);
  ASSERT_TRUE(form);
  ASSERT_NO_FATAL_FAILURE(Change(c.editor, form));
  ASSERT_TRUE(StepUntil([&] { return Changed(c.editor, form); })) << "the window shows the change";
  ClearPromptLog();
  CloseNextQuestion(c.unanswered, Question(c.editor));
  if (c.closing == WorkGoes::WindowCloseBox) {
    CloseWindow(form);
  } else {
    Key(Qt::Key_Q, Qt::AltModifier);
    StepUntil([] { return ApplicationTerminated || !PromptLog().empty(); }, 5000);
    Steps(4);  // the quit comes two passes after its announce, or not at all
  }
  SetPromptResponder(nullptr);
  EXPECT_EQ(Asked(Question(c.editor)), 1) << "its save question is asked";
  EXPECT_FALSE(ApplicationTerminated) << "Kalbench goes on";
  EXPECT_TRUE(form->isVisible()) << "the window stays";
  EXPECT_TRUE(Changed(c.editor, form)) << "with its change";
  EXPECT_EQ(Exists(File(c.editor)) ? Read(File(c.editor)) : "(none)", before) << "the file is as it was";
  EXPECT_FALSE(RestartAfterQuit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EachEditor,
    testing::ValuesIn([] {
      std::vector<KeptCase> cases;
      for (KeptEditor e : {KeptEditor::Ladder, KeptEditor::Grafcet, KeptEditor::Program, KeptEditor::Module, KeptEditor::Globals,
                       KeptEditor::Dictionary, KeptEditor::TitleBlock, KeptEditor::ModbusSetup, KeptEditor::ModbusTcpSetup}) {
        cases.push_back({e, WorkGoes::WindowCloseBox, ClosedBy::CloseBox});
        cases.push_back({e, WorkGoes::AltQ, ClosedBy::Escape});
      }
      return cases;
    }()),
    [](const testing::TestParamInfo<KeptCase>& info) { return CaseName(info.param); });

// Two changed windows and Alt+Q: the first asked is answered Non, and the question of the second, asked
// later in the same quit, is closed by Escape. The quit is abandoned, and the first window keeps its
// change, still marked: the next quit asks about it again (Pump.Lad's lost segment, where that window
// kept the change on screen but no longer marked, and nothing asked again). That quit answered Non
// everywhere ends Kalbench, each question asked once, and writes nothing. Each editor is the first, with
// one whose window is asked after it.
struct AbandonedQuit {
  KeptEditor first, next;
};
void PrintTo(const AbandonedQuit& c, std::ostream* out) { *out << EditorName(c.first) << "Then" << EditorName(c.next); }

class EachAbandonedQuit : public KeptWork, public testing::WithParamInterface<AbandonedQuit> {
 protected:
  // Alt+Q, the questions of first answered Non, those of next answered so; once next was asked, or the
  // program ended, the quit's passes go on.
  void Quit(KeptEditor first, KeptEditor next, bool nextUnanswered) {
    ClearPromptLog();
    if (nextUnanswered) PressInNextBox({}, Qt::Key_Escape);
    SetPromptResponder([no = Question(first), kept = Question(next), nextUnanswered](const PromptRequest& r)
                           -> std::optional<PromptAnswer> {
      if (r.kind != PromptKind::Message) return PromptAnswer{AnswerCancel};
      if (r.caption.startsWith(no) || (r.caption.startsWith(kept) && !nextUnanswered)) return PromptAnswer{AnswerNo};
      if (r.caption.startsWith(kept)) return std::nullopt;  // the real box, closed by Escape
      return PromptAnswer{DefaultMessageBoxButton(r.flags)};
    });
    Key(Qt::Key_Q, Qt::AltModifier);
    StepUntil([&] { return ApplicationTerminated || Asked(Question(next)) > 0; });
    Steps(4);  // the quit comes two passes after its announce, or not at all
    SetPromptResponder(nullptr);
  }
};

TEST_P(EachAbandonedQuit, LeavesEveryWindowAsChangedAsItWas) {
  const auto [first, next] = GetParam();
  ASSERT_NO_FATAL_FAILURE(Prepare(next));
  const std::string nextBefore = before;
  ASSERT_NO_FATAL_FAILURE(Prepare(first));
  StartKalbench();
  HmiForm* firstForm = Open(first);
  ASSERT_TRUE(firstForm);
  ASSERT_NO_FATAL_FAILURE(Change(first, firstForm));
  ASSERT_TRUE(StepUntil([&] { return Changed(first, firstForm); }));
  HmiForm* nextForm = Open(next);
  ASSERT_TRUE(nextForm);
  ASSERT_NO_FATAL_FAILURE(Change(next, nextForm));
  ASSERT_TRUE(StepUntil([&] { return Changed(next, nextForm); }));

  ASSERT_NO_FATAL_FAILURE(Quit(first, next, true));
  ASSERT_EQ(Asked(Question(first)), 1) << "asked first, and answered Non";
  ASSERT_EQ(Asked(Question(next)), 1) << "then the other, closed unanswered";
  EXPECT_FALSE(ApplicationTerminated) << "the quit is abandoned";
  EXPECT_TRUE(firstForm->isVisible() && nextForm->isVisible());
  EXPECT_TRUE(Changed(first, firstForm)) << "the window answered Non keeps its change";
  EXPECT_TRUE(Changed(next, nextForm));

  ASSERT_NO_FATAL_FAILURE(Quit(first, next, false));
  EXPECT_EQ(Asked(Question(first)), 1) << "still marked changed: the next quit asks about it again, once";
  EXPECT_EQ(Asked(Question(next)), 1);
  EXPECT_TRUE(ApplicationTerminated) << "Non everywhere: Kalbench ends";
  EXPECT_EQ(Exists(File(first)) ? Read(File(first)) : "(none)", before) << "nothing written";
  EXPECT_EQ(Exists(File(next)) ? Read(File(next)) : "(none)", nextBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, EachAbandonedQuit,
    testing::Values(AbandonedQuit{KeptEditor::Ladder, KeptEditor::Grafcet},
                    AbandonedQuit{KeptEditor::Grafcet, KeptEditor::Program},
                    AbandonedQuit{KeptEditor::Program, KeptEditor::Globals},
                    AbandonedQuit{KeptEditor::Dictionary, KeptEditor::Globals},
                    AbandonedQuit{KeptEditor::TitleBlock, KeptEditor::Globals},
                    AbandonedQuit{KeptEditor::Globals, KeptEditor::Module},
                    AbandonedQuit{KeptEditor::Module, KeptEditor::ModbusTcpSetup},
                    AbandonedQuit{KeptEditor::ModbusTcpSetup, KeptEditor::ModbusSetup}),
    [](const testing::TestParamInfo<AbandonedQuit>& info) {
      return EditorName(info.param.first) + "Then" + EditorName(info.param.next);
    });

// Another program rewrites the file of a changed program window, then of the changed global variables'
// window. The question that comes once the window has the focus says what becomes of the unsaved work:
// Non keeps it (and its save will replace the file), Oui reloads the file and it is lost. Over a window
// with nothing unsaved, the question says nothing of it.
TEST_F(KeptWork, TheReloadQuestionSaysWhatBecomesOfTheUnsavedWork) {
  const struct {
    KeptEditor editor;
    const char* question;
    std::string rewritten;  // by another program
    QString shows;          // what the window shows of it once reloaded
  } cases[] = {{KeptEditor::Program, "Fichier Programme a changé",
                "Program Ticker;\r\nUses MVarGlob;\r\nBegin\r\n  COUNT := 7;\r\nEnd.\r\n", "COUNT := 7"},
               {KeptEditor::Globals, "Fichier MVarglob a changé",
                "UNIT\r\nInterface\r\nVAR\r\n COUNT : Integer=42;\r\n STATUSMODBUS : Array[0..255] Of Boolean;\r\n"
                "BEGIN\r\nEND.\r\n",
                "STATUSMODBUS"}};
  const QString lost = Tr("Oui : les modifications non enregistrées de cette fenêtre seront perdues.");
  const QString kept = Tr("Non : elles sont gardées, et leur enregistrement remplacera le fichier modifié.");
  ASSERT_NO_FATAL_FAILURE(Prepare(KeptEditor::Program));
  StartKalbench();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    HmiForm* form = Open(c.editor);
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(Change(c.editor, form));
    ASSERT_TRUE(StepUntil([&] { return Changed(c.editor, form); }));
    auto* editor = dynamic_cast<TColMemo*>(FindFormComponent(form, "Window3"));
    ASSERT_TRUE(editor);
    const QString question = Tr(c.question);
    // The question of the next rewriting, answered so; its text.
    auto rewriteAndAnswer = [&](int answer) {
      ClearPromptLog();
      Answer(question, answer);
      Write(File(c.editor), c.rewritten);
      EXPECT_TRUE(StepUntil([&] { return Asked(question) == 1; })) << "asked";
      SetPromptResponder(nullptr);
      for (const PromptRequest& r : PromptLog())
        if (r.caption == question) return r.text;
      return QString();
    };
    QString text = rewriteAndAnswer(AnswerNo);
    EXPECT_TRUE(text.contains(lost) && text.contains(kept)) << text.toStdString();
    Steps(60);  // another half second: asked once for a change
    EXPECT_EQ(Asked(question), 1);
    EXPECT_TRUE(Changed(c.editor, form)) << "Non keeps the work";
    EXPECT_FALSE(editor->text().contains(c.shows));

    text = rewriteAndAnswer(AnswerYes);
    EXPECT_TRUE(text.contains(lost)) << text.toStdString();
    EXPECT_TRUE(StepUntil([&] { return editor->text().contains(c.shows); })) << "Oui reloads the file";
    EXPECT_FALSE(editor->text().contains("{kept}")) << "and the work is gone, as the question said";

    text = rewriteAndAnswer(AnswerNo);
    EXPECT_FALSE(text.contains(lost) || text.contains(kept)) << "nothing unsaved: " << text.toStdString();
    CloseWindow(form);
    ASSERT_TRUE(StepUntil([form] { return !form->isVisible(); }));
  }
}

// Serlink's save in Kalbench declares its status variables in MVarglob.pas while the global variables'
// window holds unsaved declarations: the window asks before it reloads (it reloaded without a word, and
// the unsaved declarations went), and Non keeps them.
TEST_F(KeptWork, TheToolsDeclarationsOverUnsavedGlobalsAsk) {
  ASSERT_NO_FATAL_FAILURE(Prepare(KeptEditor::Globals));
  StartKalbench();
  HmiForm* globals = Open(KeptEditor::Globals);
  ASSERT_TRUE(globals);
  ASSERT_NO_FATAL_FAILURE(Change(KeptEditor::Globals, globals));
  ASSERT_TRUE(StepUntil([&] { return Changed(KeptEditor::Globals, globals); }));
  HmiForm* serlink = Open(KeptEditor::ModbusSetup);
  ASSERT_TRUE(serlink);
  ASSERT_NO_FATAL_FAILURE(Change(KeptEditor::ModbusSetup, serlink));
  const QString question = Tr("Fichier MVarglob a changé");
  ClearPromptLog();
  Answer(question, AnswerNo);
  Click(serlink, "Button6");  // "Enregistrer la configuration"
  ASSERT_TRUE(StepUntil([this] { return Read("MVarglob.pas").find("STATUSMODBUS") != std::string::npos; }))
      << "declared: " << Read("MVarglob.pas");
  CloseWindow(serlink);
  ASSERT_TRUE(StepUntil([serlink] { return !serlink->isVisible(); }));
  auto* editor = dynamic_cast<TColMemo*>(FindFormComponent(globals, "Window3"));
  Click(editor->viewport(), {5, 5});
  EXPECT_TRUE(StepUntil([&] { return Asked(question) == 1; })) << "asked";
  SetPromptResponder(nullptr);
  EXPECT_TRUE(Changed(KeptEditor::Globals, globals)) << "Non keeps the unsaved declarations";
}

// Open (Ctrl+O on the program's node) and New, with every program window in use, over a changed
// program: its question closed unanswered keeps the text, and nothing takes its place.
TEST_F(KeptWork, OpenAndNewOverAChangedProgramKeepItsText) {
  for (const std::string name : {"First", "Second", "Third"})
    Write(name + ".Pas", "Program " + name + ";\r\nBegin\r\nEnd.\r\n");
  Write("Ticker.Pas", TickerSource);
  StartKalbench();
  for (const char* node : {"FIRST", "SECOND", "THIRD", "TICKER"}) ASSERT_TRUE(OpenFromTree(node));
  ASSERT_TRUE(StepUntil([] { return ProgramWindowName(4).find("Ticker") != std::string::npos; }));
  TColMemo* editor = ProgramWindowEditor(4);
  ClickFirstLine(editor);
  Type("{kept}");
  ASSERT_TRUE(StepUntil([] { return ProgramWindowModified(4); }));

  // Ctrl+O with the program's node selected: its window asks, as it would reload its file.
  ClearPromptLog();
  CloseNextQuestion(ClosedBy::CloseBox, Tr("Programme"));
  Key(Qt::Key_O, Qt::ControlModifier);
  Steps(6);
  EXPECT_EQ(Asked(Tr("Programme")), 1);
  EXPECT_TRUE(editor->text().contains("{kept}")) << "Open kept the text";

  // New: every window is in use, so the fourth would close and take the new program.
  ClearPromptLog();
  CloseNextQuestion(ClosedBy::Escape, Tr("Programme"));
  New("Switch3");
  SetPromptResponder(nullptr);
  EXPECT_EQ(Asked(Tr("Programme")), 1) << "asked once";
  EXPECT_TRUE(ProgramWindowForm(4)->isVisible());
  EXPECT_NE(ProgramWindowName(4).find("Ticker"), std::string::npos) << "no new program took its place";
  EXPECT_TRUE(editor->text().contains("{kept}")) << "New kept the text";
  EXPECT_TRUE(ProgramWindowModified(4));
  EXPECT_EQ(Read("Ticker.Pas"), TickerSource);
}

// Another entry opened, or a new ladder or program made, while a changed program's window is the active
// one: the program keeps its text and its name, and nothing asks to save it.
TEST_F(KeptWork, AnotherEntryOpenedOrMadeLeavesTheActiveProgramAlone) {
  Write("Ticker.Pas", TickerSource);
  ASSERT_NO_FATAL_FAILURE(Prepare(KeptEditor::Ladder));
  StartKalbench();
  TColMemo* editor = nullptr;
  ASSERT_NO_FATAL_FAILURE(ChangeTicker(editor));
  auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
  auto* area = MainForm()->MdiArea();
  auto backToTicker = [&] {
    for (QMdiSubWindow* w : area->subWindowList())
      if (w->isVisible() && w->widget() != ProgramWindowForm(1)) CloseChild(static_cast<HmiForm*>(w->widget()));
    Click(editor->viewport(), QPoint(5, 5));
    return StepUntil([&] {
      const auto shown = area->subWindowList();
      return std::count_if(shown.begin(), shown.end(), [](QMdiSubWindow* w) { return w->isVisible(); }) == 1 &&
             ProgramWindowActive;
    }, 5000);
  };
  ClearPromptLog();
  SetPromptResponder([](const PromptRequest& r) -> std::optional<PromptAnswer> {
    return PromptAnswer{r.kind == PromptKind::Message ? AnswerNo : AnswerCancel};  // a question would drop it
  });
  const std::function<void()> ways[] = {
      [&] {
        const QList<QTreeWidgetItem*> found = tree->findItems("PUMP", Qt::MatchFixedString | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        Click(tree->viewport(), tree->visualItemRect(found.front()).center());
        Key(Qt::Key_O, Qt::ControlModifier);
      },
      [&] { New("Switch1"); },
      [&] { New("Switch3"); },
  };
  for (const auto& way : ways) {
    ASSERT_NO_FATAL_FAILURE(way());
    Steps(6);
    EXPECT_TRUE(editor->text().contains("{kept}"));
    EXPECT_NE(ProgramWindowName(1).find("Ticker"), std::string::npos);
    EXPECT_TRUE(ProgramWindowModified(1));
    ASSERT_TRUE(backToTicker());
  }
  SetPromptResponder(nullptr);
  EXPECT_EQ(Asked(Tr("Programme")), 0);
  EXPECT_EQ(Read("Ticker.Pas"), TickerSource);
}

// Another entry opened from the tree while the changed global variables' window is the active one: the
// variables keep their text, and nothing asks to save them.
TEST_F(KeptWork, AnotherEntryOpenedLeavesTheActiveGlobalsAlone) {
  ASSERT_NO_FATAL_FAILURE(Prepare(KeptEditor::Ladder));
  ASSERT_NO_FATAL_FAILURE(Prepare(KeptEditor::Globals));
  StartKalbench();
  HmiForm* globals = Open(KeptEditor::Globals);
  ASSERT_NO_FATAL_FAILURE(Change(KeptEditor::Globals, globals));
  ASSERT_TRUE(StepUntil([] { return GlobalsEditorActive; }));
  ClearPromptLog();
  SetPromptResponder([](const PromptRequest& r) -> std::optional<PromptAnswer> {
    return PromptAnswer{r.kind == PromptKind::Message ? AnswerNo : AnswerCancel};  // a question would drop it
  });
  auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
  const QList<QTreeWidgetItem*> found = tree->findItems("PUMP", Qt::MatchFixedString | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  Click(tree->viewport(), tree->visualItemRect(found.front()).center());
  Key(Qt::Key_O, Qt::ControlModifier);
  Steps(6);
  SetPromptResponder(nullptr);
  EXPECT_TRUE(Changed(KeptEditor::Globals, globals));
  EXPECT_EQ(Asked(Tr("Variables Modifiées")), 0);
  EXPECT_EQ(Read(File(KeptEditor::Globals)), before);
}

// Ctrl+N and a kind of each, while the changed global variables' window is the active one: the new
// window comes, and the variables keep their text with nothing asked. Ctrl+N whose choice is closed
// makes no window: that New is the variables' window's own, which offers to clear them.
TEST_F(KeptWork, ANewOfEachKindLeavesTheActiveGlobalsAlone) {
  ASSERT_NO_FATAL_FAILURE(Prepare(KeptEditor::Globals));
  StartKalbench();
  HmiForm* globals = Open(KeptEditor::Globals);
  ASSERT_NO_FATAL_FAILURE(Change(KeptEditor::Globals, globals));
  ASSERT_TRUE(StepUntil([] { return GlobalsEditorActive; }));
  auto* editor = dynamic_cast<TColMemo*>(FindFormComponent(globals, "Window3"));
  ClearPromptLog();
  SetPromptResponder([](const PromptRequest& r) -> std::optional<PromptAnswer> {
    return PromptAnswer{r.kind == PromptKind::Message ? AnswerNo : AnswerCancel};  // a Yes would clear them
  });
  HmiForm* choice = Form("ChoixNouveau");
  auto newWith = [&](const char* button, const char* kind) {
    Script script;
    script.Until([choice] { return Opened(choice); });
    if (kind) script.Click(Widget(choice, kind));
    Run(script.Click(Widget(choice, button)), [this] { Key(Qt::Key_N, Qt::ControlModifier); });
    Steps(6);
  };
  const QString clearing = Tr("Effacement de toutes les variables");
  const struct {
    const char* kind;
    const char* window;
  } kinds[] = {{"Switch1", "LAD1"}, {"Switch2", "GRAF1"}, {"Switch3", "PROG1"}, {"Switch4", "EMF"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.window);
    newWith("Button1", k.kind);
    HmiForm* made = Form(k.window);
    EXPECT_TRUE(StepUntil([made] { return made->isVisible(); })) << "the new window comes";
    EXPECT_EQ(Asked(clearing), 0);
    EXPECT_TRUE(Changed(KeptEditor::Globals, globals));
    CloseWindow(made);
    ASSERT_TRUE(StepUntil([made] { return !made->isVisible(); }));
    Click(editor->viewport(), {5, 5});
    ASSERT_TRUE(StepUntil([] { return GlobalsEditorActive; }));
  }
  newWith("Button2", nullptr);
  EXPECT_EQ(Asked(clearing), 1) << "the variables' own New";
  SetPromptResponder(nullptr);
  EXPECT_TRUE(Changed(KeptEditor::Globals, globals)) << "kept: the clearing was declined";
  EXPECT_EQ(Asked(Tr("Variables Modifiées")), 0);
  EXPECT_EQ(Read(File(KeptEditor::Globals)), before);
}

// A program opened again, by a double click in the project tree or by Ctrl+O, brings its one window to
// the front: no second window edits the same file.
TEST_F(KeptWork, AProgramOpenedAgainComesToTheFront) {
  Write("Ticker.Pas", TickerSource);
  Write("Other.Pas", "Program Other;\r\nBegin\r\nEnd.\r\n");
  StartKalbench();
  TColMemo* editor = nullptr;
  ASSERT_NO_FATAL_FAILURE(ChangeTicker(editor));
  auto* area = MainForm()->MdiArea();
  auto front = [area](int n) {
    return area->activeSubWindow() && area->activeSubWindow()->widget() == ProgramWindowForm(n);
  };
  for (const char* how : {"double click", "Ctrl+O"}) {
    SCOPED_TRACE(how);
    ASSERT_TRUE(OpenFromTree("OTHER"));
    ASSERT_TRUE(StepUntil([&] { return ProgramWindowForm(2)->isVisible() && front(2); }, 5000));
    if (std::string(how) == "Ctrl+O") {
      ClearPromptLog();
      CloseUnanswered(Tr("Programme"));  // the window that comes asks before it would reload its file
      auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
      const QList<QTreeWidgetItem*> found = tree->findItems("TICKER", Qt::MatchFixedString | Qt::MatchRecursive);
      ASSERT_EQ(found.size(), 1);
      Click(tree->viewport(), tree->visualItemRect(found.front()).center());
      Key(Qt::Key_O, Qt::ControlModifier);
      Steps(4);
      SetPromptResponder(nullptr);
    } else {
      ASSERT_TRUE(OpenFromTree("TICKER"));
    }
    EXPECT_TRUE(StepUntil([&] { return front(1); }, 5000)) << "the first window comes to the front";
    EXPECT_FALSE(ProgramWindowForm(3)->isVisible()) << "no second window on Ticker";
    EXPECT_TRUE(editor->text().contains("{kept}"));
    EXPECT_TRUE(ProgramWindowModified(1));
    CloseChild(ProgramWindowForm(2));
    ASSERT_TRUE(StepUntil([] { return !ProgramWindowForm(2)->isVisible(); }, 5000));
  }
}

// A source with LF or with CR line ends, compiled ("Compiler") without an edit: its file keeps its very
// bytes, and its lines are the compiler's lines (a line comment ends at its line's end).
TEST_F(KeptWork, ASourceCompiledWithoutAnEditKeepsItsLineEnds) {
  const struct {
    const char* name;
    std::string text;
  } sources[] = {{"Unixlike", "Program Unixlike; // LF\nUses MVarGlob;\nBegin\n  COUNT := 7;\nEnd.\n"},
                 {"Classic", "Program Classic; // CR\rUses MVarGlob;\rBegin\r  COUNT := 8;\rEnd.\r"},
                 {"Unended", "Program Unended; // CR LF, the last line unended\r\nBegin\r\nEnd."}};
  for (const auto& s : sources) Write(std::string(s.name) + ".Pas", s.text);
  StartKalbench();
  for (const auto& s : sources) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(OpenFromTree(QString(s.name).toUpper()));
    const std::string unit = project + "/" + s.name + ".Kpu";
    Click(MainObject("Button5"));  // "Compiler"
    EXPECT_TRUE(StepUntil([&] { return std::filesystem::exists(platform::resolvePath(unit)); }, 5000))
        << "compiled: " << StatusText;
    EXPECT_EQ(Read(std::string(s.name) + ".Pas"), s.text) << "the file's own bytes";
  }
}

class EachRescue : public KeptWork, public testing::WithParamInterface<KeptEditor> {
 protected:
  void AnswerRescue(std::vector<int> answers) { AnswerRescueQuestions(std::move(answers), offered); }
  // A save as a person asks it: Ctrl+S, or the module editor's "Compiler".
  void Save(KeptEditor e, HmiForm* form) {
    if (e == KeptEditor::Module) Click(form, "Button6");
    else Key(Qt::Key_S, Qt::ControlModifier);
    Steps(4);
  }
  std::string Rescue(KeptEditor e) const {
    const std::string file = File(e);
    return platform::resolvePath(project + "/" + file) + ".Rec";
  }
  std::string Held(const std::string& path) {
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : "(none)";
  }

  std::vector<std::string> offered;
};

// SIGTERM with unsaved work in each editor; at the next start, the file opened: the work kept beside it is
// offered. Left, it outlives another change and its save; offered again at the next opening, it says that
// the file was saved since, and taken, it is the window's unsaved work, and its save writes it and takes
// the rescue away.
TEST_P(EachRescue, RescuedWorkOutlivesTheNextSaveAndIsOfferedUntilTaken) {
  const KeptEditor e = GetParam();
  ASSERT_NO_FATAL_FAILURE(Prepare(e));
  // A program in Windows-1252 with LF line ends: its rescue is written as its file would be.
  const std::string ansiTicker = "Program Ticker;\n{ \xE9t\xE9 }\nUses MVarGlob;\nBegin\n  COUNT := COUNT + 1;\nEnd.\n";
  if (e == KeptEditor::Program) Write("Ticker.Pas", ansiTicker);
  const std::string saved = Read(File(e));
  RunEndedInChild(project, [&] {
    StartKalbench();
    HmiForm* form = Open(e);
    if (!form) return std::string("not opened");
    Change(e, form);
    if (!StepUntil([&] { return Changed(e, form); })) return std::string("no change");
    const pid_t own = StartedRuntimePid();
    if (!WatchQuitSignals()) return std::string("signals not watched");
    raise(SIGTERM);
    std::string failed;
    if (!StepUntil([] { return ApplicationTerminated; }, 10000)) failed += "Kalbench goes on; ";
    if (Read(File(e)) != saved) failed += "the file was written; ";
    if (Held(Rescue(e)) == "(none)") failed += "no rescue; ";
    if (e == KeptEditor::Program && Held(Rescue(e)) != "Program Ticker;{kept}\n{ \xE9t\xE9 }\nUses MVarGlob;\nBegin\n"
                                                        "  COUNT := COUNT + 1;\nEnd.\n")
      failed += "the rescue is not written as its Windows-1252 LF file: " + Held(Rescue(e)) + "; ";
    if (!WaitFor([own] { return kill(own, 0) != 0; })) failed += "the run-time goes on; ";
    return failed;
  });
  const std::string rescued = Held(Rescue(e));
  ASSERT_NE(rescued, "(none)");

  StartKalbench();
  AnswerRescue({AnswerCancel});
  HmiForm* form = Open(e);
  ASSERT_TRUE(form);
  ASSERT_EQ(offered.size(), 1u) << "the rescue is offered at the opening";
  EXPECT_NE(offered[0].find(FileNamePart(Rescue(e))), std::string::npos) << offered[0];
  // The words between the file's name and the time of its later save, in the user's language.
  const std::string sinceText = TranslateUtf8(
      "%1 a été enregistré depuis (%2) : ce travail, repris puis enregistré, remplacera ce qui a été enregistré depuis.");
  const std::string savedSince = sinceText.substr(2, sinceText.find("%2") - 2);
  EXPECT_EQ(offered[0].find(savedSince), std::string::npos) << "the file is older than the rescue: " << offered[0];
  EXPECT_FALSE(Changed(e, form)) << "left: the window holds the file";
  // Another change, made twice so that the file differs from the rescue, and saved.
  ASSERT_NO_FATAL_FAILURE(Change(e, form));
  ASSERT_NO_FATAL_FAILURE(Change(e, form));
  ASSERT_TRUE(StepUntil([&] { return Changed(e, form); }));
  Save(e, form);
  ASSERT_TRUE(StepUntil([&] { return Read(File(e)) != saved; }, 5000)) << "saved";
  EXPECT_NE(Read(File(e)), rescued);
  EXPECT_EQ(Held(Rescue(e)), rescued) << "the rescue outlives the save";
  CloseWindow(form);
  ASSERT_TRUE(StepUntil([form] { return !form->isVisible(); }));

  offered.clear();
  AnswerRescue({AnswerYes});
  form = Open(e);
  ASSERT_TRUE(form);
  ASSERT_EQ(offered.size(), 1u) << "offered again";
  EXPECT_NE(offered[0].find(savedSince), std::string::npos) << "and saved since, which it would replace: " << offered[0];
  EXPECT_TRUE(StepUntil([&] { return Changed(e, form); })) << "taken: the window's unsaved work";
  if (e == KeptEditor::Globals) {
    EXPECT_TRUE(GlobalsEditor.modified);
  }
  Save(e, form);
  EXPECT_TRUE(StepUntil([&] { return Read(File(e)) == rescued; }, 5000)) << "the save writes the rescued work";
  EXPECT_EQ(Held(Rescue(e)), "(none)") << "and takes the rescue away";
  SetPromptResponder(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Editors, EachRescue,
                         testing::Values(KeptEditor::Ladder, KeptEditor::Grafcet, KeptEditor::Program,
                                         KeptEditor::Module, KeptEditor::Globals),
                         [](const testing::TestParamInfo<KeptEditor>& info) { return EditorName(info.param); });

}  // namespace
