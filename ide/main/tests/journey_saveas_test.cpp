// One window per file on the road of a save under a new name: a program, a ladder, a grafcet or a module
// saved as a unit that another window holds is refused with a word that names the file held, nothing is
// written, and each window keeps its own text and name; the text saved under a free name goes there alone.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "editors/ladder/ladderkinds.h"
#include "editors/source/colmemo.h"
#include "editors/source/window/programwindow.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/engine/programglobals.h"

namespace {

const std::string TickerSource = "Program Ticker;\r\nUses MVarGlob;\r\nBegin\r\n  COUNT := COUNT + 1;\r\nEnd.\r\n";

class SaveAsJourney : public KalbenchDriver {
 protected:
  // Save as, from the main window's menu, over the active window; the save dialog answers the file.
  void SaveAs(const std::string& file) {
    answer = project + "/" + file;
    ClearPromptLog();
    Choose(13);
  }
  // The boxes shown since the last save as: caption and text.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const PromptRequest& r : PromptLog())
      if (r.kind == PromptKind::Message) texts.push_back((r.caption + " | " + r.text).toStdString());
    return texts;
  }
  static std::string Refusal(const char* caption, const std::string& held) {
    return TranslateUtf8(caption) + " | " + TranslateFilled("%1 est ouvert dans une autre fenêtre", {held});
  }
  // A change typed at the end of the program's first line.
  void TypeInto(TColMemo* editor, const QString& text) {
    const int y = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, long(0)));
    Click(editor->viewport(), QPoint(editor->viewport()->width() - 10, y + 4));
    Type(text);
  }
  static bool Active(HmiForm* form) {
    QMdiSubWindow* sub = MainForm()->MdiArea()->activeSubWindow();
    return sub && sub->widget() == form;
  }

  std::string answer;
};

TEST_F(SaveAsJourney, ASaveUnderTheNameOfAnotherWindowsFileIsRefusedAndBothTextsStay) {
  Write("Ticker.Pas", TickerSource);
  {
    TCadreLad ladder;
    ladder.NewLadder();
    ASSERT_TRUE(ladder.PlaceElement(lk::OpenContact, ladder.Current, false));
    ladder.FileName = project + "/Pump.Lad";
    ASSERT_TRUE(ladder.SaveLadder(ladder.FileName));
  }
  const std::string pump = Read("Pump.Lad");
  // A library of the project's own: the module Motor and the library program Scale.
  ModulesFolder = project + "/Modules";
  std::filesystem::create_directory(ModulesFolder);
  Write("Modules/MOTOR.Mf", "UNIT\r\nInterface\r\nUses Sysplc;\r\nSObject Procedure MOTOR( Entry : Boolean );\r\n"
                            "Implementation\r\nSObject Procedure MOTOR( Entry : Boolean );\r\nBegin\r\nEnd;\r\n");
  const std::string scale = "Unit Scale;\r\nInterface\r\nImplementation\r\nBegin\r\nEnd.\r\n";
  Write("Modules/Scale.Pas", scale);
  StartKalbench();
  SetPromptResponder([this](const PromptRequest& r) -> std::optional<PromptAnswer> {
    if (r.kind == PromptKind::SaveFile) return PromptAnswer{AnswerOk, QString::fromStdString(answer)};
    return PromptAnswer{r.kind == PromptKind::Message ? DefaultMessageBoxButton(r.flags) : AnswerCancel};
  });

  // Ticker open and changed in the first program window, the ladder Pump in a ladder window.
  ASSERT_TRUE(OpenFromTree("TICKER"));
  ASSERT_TRUE(StepUntil([] { return ProgramWindowForm(1)->isVisible(); }));
  TColMemo* ticker = ProgramWindowEditor(1);
  TypeInto(ticker, "{ticker}");
  ASSERT_TRUE(StepUntil([] { return ProgramWindowModified(1); }));
  ASSERT_TRUE(OpenFromTree("PUMP"));
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive; }));

  // A new program, its text typed, saved as Ticker, then as Pump.
  New("Switch3");
  HmiForm* noname = ProgramWindowForm(2);
  ASSERT_TRUE(StepUntil([noname] { return noname->isVisible() && Active(noname); }));
  TypeInto(ProgramWindowEditor(2), "{new}");
  const struct {
    const char* file;
    const char* held;
  } programCases[] = {{"Ticker.Pas", "Ticker.Pas"}, {"Pump.Pas", "Pump.Lad"}};
  for (const auto& c : programCases) {
    SCOPED_TRACE(c.file);
    SaveAs(c.file);
    EXPECT_EQ(Shown(), std::vector<std::string>{Refusal("Sauvegarde Programme", c.held)});
    EXPECT_EQ(ProgramWindowName(2), project + "/Noname") << "the window keeps its program";
    EXPECT_EQ(noname->windowTitle().toStdString(), "Noname.Pas");
    EXPECT_FALSE(Exists("Pump.Pas"));
  }
  EXPECT_EQ(Read("Ticker.Pas"), TickerSource) << "Ticker's file is as it was";
  EXPECT_FALSE(Exists("Ticker.Kpu") || Exists("Ticker.KPU") || Exists("Ticker.Bak"));
  EXPECT_FALSE(Exists("Noname.Pas")) << "nothing was saved";

  // A new ladder saved as Ticker, a new grafcet saved as Pump.
  const struct {
    const char* kind;
    const char* file;
    const char* caption;
    const char* held;
  } diagramCases[] = {{"Switch1", "Ticker.Lad", "Sauvegarde LADDER", "Ticker.Pas"},
                      {"Switch2", "Pump.Gr7", "Sauvegarde GRAFCET", "Pump.Lad"}};
  for (const auto& c : diagramCases) {
    SCOPED_TRACE(c.file);
    New(c.kind);
    ASSERT_TRUE(StepUntil([&] { return std::string(c.kind) == "Switch1" ? LadderWindowActive : GrafcetWindowActive; }));
    SaveAs(c.file);
    EXPECT_EQ(Shown(), std::vector<std::string>{Refusal(c.caption, c.held)});
    EXPECT_FALSE(Exists(c.file));
  }
  EXPECT_EQ(Read("Pump.Lad"), pump) << "Pump's file is as it was";
  EXPECT_EQ(Read("Ticker.Pas"), TickerSource);

  // The module Motor saved as Scale, the library program open in a program window.
  ASSERT_TRUE(OpenFromTree("SCALE"));
  ASSERT_TRUE(StepUntil([] { return ProgramWindowForm(3)->isVisible(); }));
  ASSERT_TRUE(OpenFromTree("MOTOR"));
  HmiForm* modules = Form("EMF");
  ASSERT_TRUE(StepUntil([modules] { return Opened(modules); }));
  answer = ModulesFolder + "/Scale.Mf";
  ClearPromptLog();
  Click(Widget(modules, "Button4"));  // "Sauver"
  StepUntil([this] { return !Shown().empty(); });
  EXPECT_EQ(Shown(), std::vector<std::string>{Refusal("Enregister Sous", "Scale.Pas")});
  EXPECT_FALSE(Exists("Modules/Scale.Mf") || Exists("Modules/Scale.KPU"));
  EXPECT_EQ(Read("Modules/Scale.Pas"), scale);

  // The new program saved under a free name: its text goes there, compiled; Ticker's window saves its own.
  TypeInto(ProgramWindowEditor(2), "");  // a click brings its window to the front
  ASSERT_TRUE(StepUntil([noname] { return Active(noname); }));
  SaveAs("Counter.Pas");
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_EQ(noname->windowTitle().toStdString(), "Counter.Pas");
  EXPECT_NE(Read("Counter.Pas").find("{new}"), std::string::npos);
  EXPECT_EQ(StatusText, "Compilation Ok");
  ASSERT_TRUE(OpenFromTree("TICKER"));
  ASSERT_TRUE(StepUntil([] { return Active(ProgramWindowForm(1)); }));
  EXPECT_TRUE(ProgramWindowModified(1)) << "Ticker's window keeps its change";
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(StepUntil([this] { return Read("Ticker.Pas").find("{ticker}") != std::string::npos; }));
  EXPECT_EQ(Read("Ticker.Pas").find("{new}"), std::string::npos);
  EXPECT_EQ(Read("Counter.Pas").find("{ticker}"), std::string::npos);
}

}  // namespace
