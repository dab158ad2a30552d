// The road of a save under a new name. One window per file: a program, a ladder, a grafcet or a module
// saved as a unit that another window holds is refused with a word that names the file held, nothing is
// written, and each window keeps its own text and name; the text saved under a free name goes there alone.
// No editor's save under a new name takes the global variables' unit MVarGlob, whether or not their
// window is open; another unit's file that no window holds goes only after a Yes. The status line says
// each refusal, where it kept an earlier compilation's outcome.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <map>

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
  static std::string HeldText(const std::string& held) {
    return TranslateFilled("%1 est ouvert dans une autre fenêtre", {held});
  }
  static std::string Refusal(const char* caption, const std::string& held) {
    return TranslateUtf8(caption) + " | " + HeldText(held);
  }
  static std::string GlobalsText(const std::string& name) {
    return TranslateFilled("%1 est le nom des variables globales", {name});
  }
  static std::string Question(const char* caption) {
    return TranslateUtf8(caption) + " | " + TranslateUtf8("Ecraser ce fichier ?");
  }
  // Every file of the project, its Modules folder among them: its path in the project and its bytes.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(project))
      if (entry.is_regular_file()) {
        const std::string path = std::filesystem::relative(entry.path(), project).string();
        files[path] = Read(path);
      }
    return files;
  }
  // The files but those of the unit (its path in the project without extension, in any letter case).
  static std::map<std::string, std::string> Besides(std::map<std::string, std::string> files, const std::string& unit) {
    std::erase_if(files, [&unit](const auto& file) {
      return QString::fromStdString(file.first).startsWith(QString::fromStdString(unit + "."), Qt::CaseInsensitive);
    });
    return files;
  }
  // The responder of the test's dialogs: the save dialog answers the file, the question before a file
  // is replaced answers as replace says, every other box its default.
  void AnswerDialogs() {
    SetPromptResponder([this](const PromptRequest& r) -> std::optional<PromptAnswer> {
      if (r.kind == PromptKind::SaveFile) return PromptAnswer{AnswerOk, QString::fromStdString(answer)};
      if (r.kind != PromptKind::Message) return PromptAnswer{AnswerCancel};
      if (r.text.toStdString() == TranslateUtf8("Ecraser ce fichier ?")) return PromptAnswer{replace ? AnswerYes : AnswerNo};
      return PromptAnswer{DefaultMessageBoxButton(r.flags)};
    });
  }
  // The module Motor of the project's own library, open in its editor.
  HmiForm* OpenMotor() {
    modules = Form("EMF");
    EXPECT_TRUE(OpenFromTree("MOTOR") && StepUntil([this] { return Opened(modules); }));
    return modules;
  }
  // "Sauver" of the module editor, the dialog answering that file of the library.
  void SaveModuleAs(HmiForm* modules, const std::string& file) {
    answer = ModulesFolder + "/" + file;
    ClearPromptLog();
    Click(Widget(modules, "Button4"));
    StepUntil([this] { return !Shown().empty(); });
  }
  enum class Kind { Program, Ladder, Grafcet, Module };
  // The program window in front, 0 when none is.
  static int ActiveProgram() {
    for (int slot = 1; slot <= 4; ++slot)
      if (Active(ProgramWindowForm(slot))) return slot;
    return 0;
  }
  // A new window of the kind, in front, saved under a new name (a new program's text typed first); the
  // module Motor's editor saves its module.
  void SaveNewAs(Kind kind, const std::string& file) {
    if (kind == Kind::Module) return SaveModuleAs(modules, file);
    New(kind == Kind::Program ? "Switch3" : kind == Kind::Ladder ? "Switch1" : "Switch2");
    ASSERT_TRUE(StepUntil([kind] {
      if (kind == Kind::Ladder) return LadderWindowActive;
      if (kind == Kind::Grafcet) return GrafcetWindowActive;
      const int slot = ActiveProgram();
      return slot && ProgramWindowForm(slot)->windowTitle().startsWith("Noname");
    }));
    if (kind == Kind::Program) TypeInto(ProgramWindowEditor(ActiveProgram()), "{new}");
    SaveAs(file);
  }
  // A library of the project's own, with the module Motor in it.
  void WriteLibrary() {
    ModulesFolder = project + "/Modules";
    std::filesystem::create_directory(ModulesFolder);
    Write("Modules/MOTOR.Mf", MotorSource);
  }
  static constexpr const char* MotorSource =
      "UNIT\r\nInterface\r\nUses Sysplc;\r\nSObject Procedure MOTOR( Entry : Boolean );\r\n"
      "Implementation\r\nSObject Procedure MOTOR( Entry : Boolean );\r\nBegin\r\nEnd;\r\n";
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
  bool replace = false;
  HmiForm* modules = nullptr;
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
  WriteLibrary();
  const std::string scale = "Unit Scale;\r\nInterface\r\nImplementation\r\nBegin\r\nEnd.\r\n";
  Write("Modules/Scale.Pas", scale);
  StartKalbench();
  AnswerDialogs();

  // Ticker open, compiled and changed in the first program window, the ladder Pump in a ladder window.
  ASSERT_TRUE(OpenFromTree("TICKER"));
  ASSERT_TRUE(StepUntil([] { return ProgramWindowForm(1)->isVisible(); }));
  TColMemo* ticker = ProgramWindowEditor(1);
  ASSERT_TRUE(StepUntil([] { return Active(ProgramWindowForm(1)); }));
  Click(MainObject("Button5"));  // "Compiler"
  ASSERT_TRUE(StepUntil([] { return StatusLine() == "Compilation Ok"; }));
  TypeInto(ticker, "{ticker}");
  ASSERT_TRUE(StepUntil([] { return ProgramWindowModified(1); }));
  ASSERT_TRUE(OpenFromTree("PUMP"));
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive; }));

  // A new program, its text typed, saved as Ticker, then as Pump.
  New("Switch3");
  HmiForm* noname = ProgramWindowForm(2);
  ASSERT_TRUE(StepUntil([noname] { return noname->isVisible() && Active(noname); }));
  TypeInto(ProgramWindowEditor(2), "{new}");
  const auto compiled = Files();
  const struct {
    const char* file;
    const char* held;
  } programCases[] = {{"Ticker.Pas", "Ticker.Pas"}, {"Pump.Pas", "Pump.Lad"}};
  for (const auto& c : programCases) {
    SCOPED_TRACE(c.file);
    SaveAs(c.file);
    EXPECT_EQ(Shown(), std::vector<std::string>{Refusal("Sauvegarde Programme", c.held)});
    EXPECT_EQ(StatusLine(), HeldText(c.held)) << "not the earlier compilation's outcome";
    EXPECT_EQ(ProgramWindowName(2), project + "/Noname") << "the window keeps its program";
    EXPECT_EQ(noname->windowTitle().toStdString(), "Noname.Pas");
    EXPECT_FALSE(Exists("Pump.Pas"));
  }
  EXPECT_EQ(Files(), compiled) << "nothing was saved";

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
    EXPECT_EQ(StatusLine(), HeldText(c.held));
    EXPECT_FALSE(Exists(c.file));
  }
  EXPECT_EQ(Read("Pump.Lad"), pump) << "Pump's file is as it was";
  EXPECT_EQ(Read("Ticker.Pas"), TickerSource);

  // The module Motor saved as Scale, the library program open in a program window.
  ASSERT_TRUE(OpenFromTree("SCALE"));
  ASSERT_TRUE(StepUntil([] { return ProgramWindowForm(3)->isVisible(); }));
  HmiForm* modules = OpenMotor();
  SaveModuleAs(modules, "Scale.Mf");
  EXPECT_EQ(Shown(), std::vector<std::string>{Refusal("Enregister Sous", "Scale.Pas")});
  EXPECT_EQ(StatusLine(), HeldText("Scale.Pas"));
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

// Each editor saved as MVarGlob: refused with the globals window closed, and again with it open and its
// text changed; every file stays as it was, the global variables' window keeps its change.
TEST_F(SaveAsJourney, NoEditorsSaveUnderANewNameTakesTheGlobalVariablesUnit) {
  WriteLibrary();
  StartKalbench();
  AnswerDialogs();
  OpenMotor();
  // A good compilation first: its outcome on the status line is no refusal's.
  SaveNewAs(Kind::Program, "Counter.Pas");
  ASSERT_EQ(StatusLine(), "Compilation Ok");

  const struct {
    Kind kind;
    const char* file;
    const char* caption;
  } cases[] = {{Kind::Program, "MVarGlob.Pas", "Sauvegarde Programme"},
               {Kind::Ladder, "mvarglob", "Sauvegarde LADDER"},
               {Kind::Grafcet, "MVARGLOB.Gr7", "Sauvegarde GRAFCET"},
               {Kind::Module, "MVarGlob.Mf", "Enregister Sous"}};
  TColMemo* globals = nullptr;
  for (const bool globalsOpen : {false, true}) {
    if (globalsOpen) {
      ASSERT_TRUE(OpenFromTree("Variables"));
      HmiForm* editvars = Form("EditVars");
      ASSERT_TRUE(StepUntil([editvars] { return editvars->isVisible() && GlobalsEditorActive; }));
      globals = dynamic_cast<TColMemo*>(FindFormComponent(editvars, "Window3"));
      ASSERT_TRUE(globals);
      Click(globals->viewport(), {5, 5});
      Key(Qt::Key_End, Qt::ControlModifier);
      Key(Qt::Key_Return);
      Type("SPEED : Integer;");
      ASSERT_TRUE(StepUntil([globals] { return globals->text().contains("SPEED"); }));
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.file) + (globalsOpen ? ", the globals window open" : ""));
      const std::string name = std::string(c.file).substr(0, 8);
      const auto before = Files();
      SaveNewAs(c.kind, c.file);
      EXPECT_EQ(Shown(), std::vector<std::string>{TranslateUtf8(c.caption) + " | " + GlobalsText(name)});
      EXPECT_EQ(StatusLine(), GlobalsText(name));
      EXPECT_EQ(Files(), before) << "nothing is written";
    }
  }
  EXPECT_TRUE(globals->text().contains("SPEED")) << "the global variables' window keeps its change";
  EXPECT_EQ(ProgramWindowForm(2)->windowTitle().toStdString(), "Noname.Pas") << "the window keeps its name";
}

// A program or a module saved as another unit's existing file that no window holds asks first, as the
// ladder and the grafcet do: No writes nothing, Yes saves there (the old text kept as the backup).
TEST_F(SaveAsJourney, ASaveOverAnotherUnitsFileThatNoWindowHoldsAsksFirst) {
  WriteLibrary();
  const std::string blink = "Program Blink;\r\nUses MVarGlob;\r\nBegin\r\nEnd.\r\n";
  Write("Blink.Pas", blink);
  const std::string valve = std::string(MotorSource).replace(std::string(MotorSource).find("MOTOR"), 5, "VALVE");
  Write("Modules/Valve.Mf", valve);
  Write("Modules/Lib1.KPU", "a library shipped compiled");
  std::filesystem::copy_file(std::string(KPLC_BIN) + "/Modules/SysPLC.KPU", project + "/Modules/SysPLC.KPU");
  StartKalbench();
  AnswerDialogs();
  OpenMotor();

  // Declined: nothing is written, the window keeps its name.
  const struct {
    Kind kind;
    const char* file;  // typed without its extension, as a person names a file
    const char* caption;
  } cases[] = {{Kind::Program, "Blink", "Fichier Pascal existant"}, {Kind::Ladder, "blink", "Fichier Pascal existant"},
               {Kind::Grafcet, "BLINK", "Fichier Pascal existant"}, {Kind::Module, "valve", "Fichier Module existant"},
               {Kind::Module, "Lib1", "Fichier KPU existant"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto before = Files();
    const std::string status = StatusLine();
    SaveNewAs(c.kind, c.file);
    EXPECT_EQ(Shown(), std::vector<std::string>{Question(c.caption)});
    EXPECT_EQ(Files(), before) << "nothing is written";
    EXPECT_EQ(StatusLine(), status);
  }
  EXPECT_EQ(ProgramWindowForm(1)->windowTitle().toStdString(), "Noname.Pas");

  // Agreed: the program's text takes Blink's place, compiled; the module's takes Valve's. Every other
  // file stays as it was.
  replace = true;
  auto before = Files();
  TypeInto(ProgramWindowEditor(1), "");  // a click brings its window to the front
  ASSERT_TRUE(StepUntil([] { return Active(ProgramWindowForm(1)); }));
  SaveAs("Blink");
  EXPECT_EQ(Shown(), std::vector<std::string>{Question("Fichier Pascal existant")});
  EXPECT_EQ(ProgramWindowForm(1)->windowTitle().toStdString(), "Blink.Pas");
  EXPECT_EQ(StatusLine(), "Compilation Ok");
  auto after = Files();
  EXPECT_NE(after["Blink.Pas"].find("{new}"), std::string::npos);
  EXPECT_EQ(after["Blink.Bak"], blink);
  EXPECT_TRUE(after.count("Blink.KPU"));
  EXPECT_EQ(Besides(after, "Blink"), Besides(before, "Blink"));

  before = after;
  SaveModuleAs(modules, "Valve");
  EXPECT_EQ(Shown(), std::vector<std::string>{Question("Fichier Module existant")});
  EXPECT_EQ(StatusLine(), "Compilation Ok");
  after = Files();
  EXPECT_NE(after["Modules/Valve.Mf"].find("Procedure Valve("), std::string::npos) << after["Modules/Valve.Mf"];
  EXPECT_TRUE(after.count("Modules/VALVE.KPU") || after.count("Modules/Valve.KPU")) << "compiled";
  EXPECT_EQ(after["Modules/MOTOR.Mf"], MotorSource);
  EXPECT_EQ(Besides(after, "Modules/Valve"), Besides(before, "Modules/Valve"));
}

}  // namespace
