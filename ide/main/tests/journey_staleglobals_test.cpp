// A global's declaration changed under running programs: the globals editor's compile names every
// program compiled against the former declaration of a global it uses, in the status line, and in a box
// when the compile finds one it did not find before; the program left as it was is not loaded again
// once the run-time takes the new globals, and is named wherever loads report, until compiled and loaded
// again. A change that leaves every used global as it was (a comment) says nothing; a type changed at
// the same size is named as a size is. A change made in the configuration tools' editor is named there,
// and again at the environment's next compile. The demo's journey: LEVEL made a Word under the tank,
// through an unrelated load, a fresh run-time on the task list and kpc.
#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <tuple>


#include "editors/source/colmemo.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "tools/shared/globalsform.h"
#include "unit32/loadedvars/loadedvars.h"

namespace {

class StaleGlobalsJourney : public KalbenchDriver {
 protected:
  void TearDown() override {
    FreeGlobalsForm();
    KalbenchDriver::TearDown();
  }
  std::string Globals() const override {
    return " MESURES : ARRAY[0..3] OF Integer;\r\n"
           " NIVEAU_CUVE : Integer;\r\n"
           " SEUIL : Integer=800;  {** seuil haut **}\r\n"
           " ALARME_HAUTE : Boolean;\r\n";
  }
  static TColMemo* GlobalsEditor() {
    HmiObject* object = FindFormComponent(FindFormByName("EDITVARS"), "Window3");
    return object ? dynamic_cast<TColMemo*>(object) : nullptr;
  }
  // In the globals editor opened from the project tree: the first line that holds from gets it replaced
  // by to, with the keys (the caret put after from, from erased, to typed), then "Compiler" on the tool
  // bar.
  void EditGlobals(const QString& from, const QString& to) {
    ASSERT_TRUE(OpenFromTree("Variables"));
    ASSERT_TRUE(StepUntil([] { return GlobalsEditorActive && GlobalsEditor(); }));
    TColMemo* editor = GlobalsEditor();
    int line = 0;
    while (line < editor->lines() && !editor->text(line).contains(from)) ++line;
    ASSERT_LT(line, editor->lines()) << from.toStdString() << " in " << editor->text().toStdString();
    Click(editor->viewport(), {5, 5});
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < line; ++i) Key(Qt::Key_Down);
    Key(Qt::Key_End);
    const QString text = editor->Line(line);
    for (qsizetype i = text.indexOf(from) + from.size(); i < text.size(); ++i) Key(Qt::Key_Left);
    for (qsizetype i = 0; i < from.size(); ++i) Key(Qt::Key_Backspace);
    Type(to);
    ASSERT_TRUE(editor->text(line).contains(to)) << editor->text(line).toStdString();
    const std::string unit = Read("MVarglob.KPU");
    Click(MainObject("Button5"));  // "Compiler"
    ASSERT_TRUE(StepUntil([&] { return Read("MVarglob.KPU") != unit; })) << "the globals are compiled";
    Steps(3);
  }
  static QString StaleCaption() { return QString::fromStdString(TranslateUtf8("Variables globales changées")); }
  static QString LoadCaption() { return QString::fromStdString(TranslateUtf8("Chargement Moteur Temps Réel")); }
  static std::string StaleLine(const std::string& names) {
    return TranslateFilled("Variables globales changées : compilez et chargez de nouveau %1", {names});
  }
  // The text of the last box of that caption.
  static std::string LastBoxText(const QString& caption) {
    std::string text;
    for (const PromptRequest& r : PromptLog())
      if (r.caption == caption) text = r.text.toStdString();
    return text;
  }
  static int32_t Mesure0() {
    const TVarRun* v = FindRunVar("MESURES");
    return v && v->Address ? Peek<uint16_t>(v->Address) : -1;
  }
  static std::string Values() {
    return "NIVEAU_CUVE = " + std::to_string(LoadedInteger("NIVEAU_CUVE")) + ", MESURES[0] = " + std::to_string(Mesure0()) +
           ", ALARME_HAUTE = " + std::to_string(GetLoadedBool("ALARME_HAUTE")) + "; load error: " + GetLoadError();
  }
};

TEST_F(StaleGlobalsJourney, TheGlobalsCompileNamesTheProgramsThatMustBeCompiledAgain) {
  Write("Alarme.pas",
        "PROGRAM Alarme;\r\nUSES MVarglob;\r\nBEGIN\r\n  NIVEAU_CUVE := MESURES[0];\r\n"
        "  IF NIVEAU_CUVE > SEUIL THEN ALARME_HAUTE := TRUE ELSE ALARME_HAUTE := FALSE;\r\nEND.\r\n");
  Write("Mesure.pas", "PROGRAM Mesure;\r\nUSES MVarglob;\r\nBEGIN\r\n  MESURES[0] := 611;\r\n  MESURES[1] := 1001;\r\nEND.\r\n");
  for (const char* program : {"Alarme", "Mesure"}) {
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(project + "/" + program + ".pas") && compiler.WriteKpuFile()) << compiler.errorText;
  }
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  for (const std::string name : {"ALARME", "MESURE"}) {
    ReloadAfterCompile(name);
    ASSERT_TRUE(StepUntil([&] { return IsProgramLoaded(name); })) << name;
  }
  ASSERT_TRUE(StepUntil([] { return LoadedInteger("NIVEAU_CUVE") == 611; })) << Values();

  // The elements of MESURES become Words: both programs that use it are named, in a box and in the
  // status line.
  ASSERT_NO_FATAL_FAILURE(EditGlobals("OF Integer", "OF Word"));
  EXPECT_EQ(Asked(StaleCaption()), 1) << "the compile says it in a box";
  EXPECT_NE(LastBoxText(StaleCaption()).find("ALARME (MESURES), MESURE (MESURES)"), std::string::npos)
      << LastBoxText(StaleCaption());
  EXPECT_TRUE(StepUntil([] { return StatusLine() == StaleLine("ALARME (MESURES), MESURE (MESURES)"); }))
      << "the status line reads \"" << StatusLine() << "\"";
  Picture(MainForm(), "journey_stale_globals.png");

  // The writer compiled and loaded again: the run-time takes the new globals and loads every program
  // again but ALARME, left as it was, which would read two Words as one Integer.
  ASSERT_NO_FATAL_FAILURE(CompileAndLoad("Mesure"));
  EXPECT_TRUE(StepUntil([] { return Mesure0() == 611; })) << Values();
  EXPECT_FALSE(IsProgramLoaded("ALARME"));
  EXPECT_EQ(LoadedInteger("NIVEAU_CUVE"), 0) << "moved, at its initial value: nothing read 611 + 1001 * 65536 into it";
  EXPECT_EQ(LastBoxText(LoadCaption()), "ALARME: Global Variables Changed MESURES");
  EXPECT_TRUE(StepUntil([] { return StatusLine() == "ALARME: Global Variables Changed MESURES"; })) << StatusLine();

  // ALARME compiled and loaded again reads the level right.
  ASSERT_NO_FATAL_FAILURE(CompileAndLoad("Alarme"));
  EXPECT_TRUE(StepUntil([] { return LoadedInteger("NIVEAU_CUVE") == 611 && !GetLoadedBool("ALARME_HAUTE"); }))
      << Values();

  // A comment changed: nothing is asked and nothing said but the compile.
  ASSERT_NO_FATAL_FAILURE(EditGlobals("seuil haut", "seuil d'alarme"));
  EXPECT_NE(Read("MVarglob.pas").find("seuil d'alarme"), std::string::npos);
  EXPECT_EQ(Asked(StaleCaption()), 1) << "no second box";
  EXPECT_TRUE(StepUntil([] { return StatusLine() == TranslateUtf8("Compilation Ok"); }))
      << "the status line reads \"" << StatusLine() << "\"";

  // SEUIL becomes a Single: the same four bytes, read as a real. ALARME is named.
  ASSERT_NO_FATAL_FAILURE(EditGlobals("Integer=800", "Single=800"));
  EXPECT_EQ(Asked(StaleCaption()), 2);
  EXPECT_NE(LastBoxText(StaleCaption()).find("ALARME (SEUIL)"), std::string::npos) << LastBoxText(StaleCaption());
  EXPECT_TRUE(StepUntil([] { return StatusLine() == StaleLine("ALARME (SEUIL)"); }))
      << "the status line reads \"" << StatusLine() << "\"";
}

// MESURES's elements made Words in the tools' editor (the form Serlink's "V" button shows), which is
// closed: it compiles the globals and names ALARME. A variable then added in the environment's editor
// changes nothing ALARME uses, and ALARME is named again, for it still holds the former layout.
TEST_F(StaleGlobalsJourney, AChangeInTheToolsEditorIsNamedThereAndAtTheNextCompile) {
  Write("Alarme.pas",
        "PROGRAM Alarme;\r\nUSES MVarglob;\r\nBEGIN\r\n  NIVEAU_CUVE := MESURES[0];\r\nEND.\r\n");
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(project + "/Alarme.pas") && compiler.WriteKpuFile()) << compiler.errorText;
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  ASSERT_TRUE(InitGlobalsForm());

  HmiForm* tools = GlobalsForm();
  const std::string unit = Read("MVarglob.KPU");
  Script inTools;
  inTools.Until([tools] { return Opened(tools); })
      .Then([] {
        QWidget* view = dynamic_cast<TColMemo*>(FindFormComponent(FindFormByName("EVARGLOB"), "Window4"))->viewport();
        PressStep(view, {5, 5})();
        ReleaseStep(view, {5, 5})();
      })
      .Key(Qt::Key_Home, Qt::ControlModifier)
      .Key(Qt::Key_End, Qt::ShiftModifier)
      .Type(" MESURES : ARRAY[0..3] OF Word;")
      .Then([tools] { tools->close(); });
  Run(inTools, [] { ShowFormModal("EVARGLOB"); });
  ASSERT_TRUE(StepUntil([&] { return Read("MVarglob.KPU") != unit && Asked(StaleCaption()) == 1; }))
      << "compiled, and said in a box";
  EXPECT_NE(Read("MVarglob.pas").find("OF Word"), std::string::npos);
  EXPECT_NE(LastBoxText(StaleCaption()).find("ALARME (MESURES)"), std::string::npos) << LastBoxText(StaleCaption());

  ASSERT_NO_FATAL_FAILURE(EditGlobals("ALARME_HAUTE : Boolean;", "ALARME_HAUTE : Boolean; DEBIT : Word;"));
  EXPECT_TRUE(StepUntil([] { return StatusLine() == StaleLine("ALARME (MESURES)"); }))
      << "the status line reads \"" << StatusLine() << "\"";
  EXPECT_EQ(Asked(StaleCaption()), 1) << "nothing new to say in a box";

  // The level it writes made a Word too: a global more for ALARME, said in a box again.
  ASSERT_NO_FATAL_FAILURE(EditGlobals("NIVEAU_CUVE : Integer;", "NIVEAU_CUVE : Word;"));
  EXPECT_EQ(Asked(StaleCaption()), 2);
  EXPECT_NE(LastBoxText(StaleCaption()).find("ALARME (MESURES, NIVEAU_CUVE)"), std::string::npos)
      << LastBoxText(StaleCaption());
}

// The demo's tank, its level made a Word and the globals compiled without a load. The counter compiled
// and loaded makes the run-time take the new globals: the tank is not loaded again and never writes
// into them, and the load's box, the status line and the task window name it, after a later load too. A
// fresh run-time on the task list names it on its standard error and does not run it. kpc of the
// globals names the tank alone, and nothing once it is compiled and loaded again.
class StaleProgramJourney : public StaleGlobalsJourney {
 protected:
  std::string Globals() const override {
    return " LEVEL : Integer;  {** 0 to 1000 **}\r\n"
           " FILLING : Boolean;\r\n"
           " PERCENT : Integer;\r\n"
           " MODE : String ='demo';\r\n"
           " TENTHS : Integer;\r\n"
           " LAMP : Boolean;\r\n";
  }
  void TearDown() override {
    if (fresh_ > 0) platform::stopProcess(fresh_);
    StaleGlobalsJourney::TearDown();
  }
  // The bytes of the image from LEVEL to the end of MODE, as this program's loader places them.
  static std::string TankBytes() {
    const TVarRun* level = FindRunVar("LEVEL");
    const TVarRun* mode = FindRunVar("MODE");
    if (!level || !mode) return "";
    return std::string(reinterpret_cast<const char*>(level->Address), reinterpret_cast<const char*>(mode->Address) + 256);
  }
  static std::string Mode() {
    const TVarRun* mode = FindRunVar("MODE");
    return mode ? std::string(reinterpret_cast<const char*>(mode->Address) + 1, mode->Address[0]) : "";
  }
  static std::string TaskWindowError() {
    return OneLine(ShownText(FindFormByName("StatusMo"), "Text3", [] { return GetObjectText(); }));
  }
  // kpc on the globals: its output, and its exit status.
  std::pair<std::string, int> Kpc() {
    FILE* out = popen(("'" + std::string(KPLC_BIN) + "/kpc' '" + project + "/MVarglob.pas' 2>&1").c_str(), "r");
    if (!out) return {"", -1};
    std::string text;
    char buffer[256];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    const int status = pclose(out);
    return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }

  pid_t fresh_ = 0;
};

TEST_F(StaleProgramJourney, TheTankLeftStaleNeverRunsWithTheNewGlobalsAndIsNamedUntilCompiledAgain) {
  const std::map<std::string, std::string> programs = {
      {"Tank",
       "PROGRAM Tank;\r\nUSES MVarglob;\r\nBEGIN\r\n  IF START_PROG THEN FILLING := TRUE;\r\n"
       "  IF FILLING THEN LEVEL := LEVEL + 20 ELSE LEVEL := LEVEL - 15;\r\n"
       "  IF LEVEL >= 1000 THEN FILLING := FALSE;\r\n  IF LEVEL <= 0 THEN FILLING := TRUE;\r\n"
       "  PERCENT := LEVEL DIV 10;\r\nEND.\r\n"},
      {"Counter", "PROGRAM Counter;\r\nUSES MVarglob;\r\nBEGIN\r\n  TENTHS := TENTHS + 1;\r\nEND.\r\n"},
      {"Blink", "PROGRAM Blink;\r\nUSES MVarglob;\r\nBEGIN\r\n  LAMP := NOT(LAMP);\r\nEND.\r\n"}};
  for (const auto& [name, source] : programs) {
    Write(name + ".pas", source);
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(project + "/" + name + ".pas") && compiler.WriteKpuFile()) << compiler.errorText;
  }
  Write("Prog.plc", "Counter\r\nBlink\r\nTank\r\n");
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  // One load at a time: a request written while the run-time still loads the one before is lost.
  for (const std::string name : {"COUNTER", "BLINK", "TANK"}) {
    ReloadAfterCompile(name);
    ASSERT_TRUE(StepUntil([&] { return IsProgramLoaded(name); })) << name;
  }
  ASSERT_TRUE(StepUntil([] { return LoadedInteger("LEVEL") > 100 && LoadedInteger("TENTHS") > 0; }));

  // LEVEL a Word, compiled without a load: the tank is named, and runs on with the former globals.
  ASSERT_NO_FATAL_FAILURE(EditGlobals("LEVEL : Integer;", "LEVEL : Word;"));
  EXPECT_NE(LastBoxText(StaleCaption()).find("\n\nTANK (LEVEL)"), std::string::npos) << LastBoxText(StaleCaption());
  EXPECT_TRUE(StepUntil([] { return StatusLine() == StaleLine("TANK (LEVEL)"); })) << StatusLine();
  EXPECT_TRUE(IsProgramLoaded("TANK"));

  // The counter compiled and loaded: the run-time takes the new globals, without the tank.
  const std::string refused = "TANK: Global Variables Changed LEVEL";
  ASSERT_NO_FATAL_FAILURE(CompileAndLoad("Counter"));
  EXPECT_TRUE(StepUntil([&] { return LastBoxText(LoadCaption()) == refused; })) << LastBoxText(LoadCaption());
  EXPECT_TRUE(StepUntil([&] { return StatusLine() == refused; })) << StatusLine();
  EXPECT_FALSE(IsProgramLoaded("TANK"));
  ASSERT_TRUE(IsProgramLoaded("COUNTER") && IsProgramLoaded("BLINK"));
  const std::string bytes = TankBytes();
  const int32_t tenths = LoadedInteger("TENTHS");
  ASSERT_TRUE(StepUntil([tenths] { return LoadedInteger("TENTHS") > tenths + 30; })) << "the counter runs";
  EXPECT_EQ(TankBytes(), bytes) << "nothing wrote LEVEL, FILLING, PERCENT or MODE";
  EXPECT_EQ(Mode(), "demo");

  Choose(29);  // the task window
  ASSERT_TRUE(StepUntil([] { return Opened(FindFormByName("StatusMo")); }));
  EXPECT_TRUE(StepUntil([&] { return TaskWindowError() == refused; })) << TaskWindowError();
  Picture(FindFormByName("StatusMo"), "journey_globals_layout_tasks.png");

  // A later load that succeeds still names it: it is still not run.
  ASSERT_NO_FATAL_FAILURE(CompileAndLoad("Blink"));
  EXPECT_TRUE(StepUntil([&] { return StatusLine() == refused && TaskWindowError() == refused; })) << StatusLine();

  // A fresh run-time on the task list.
  const pid_t first = StartedRuntimePid();
  ASSERT_TRUE(platform::stopProcess(first));
  ASSERT_TRUE(StepUntil([] { return !RuntimeConnected(); }));
  const std::string errors = project + "/cyclor.err";
  fresh_ = platform::spawnProcess({"/bin/sh", "-c", "cd '" + project + "' && exec '" + std::string(KPLC_BIN) +
                                                        "/cyclor' 2>'" + errors + "'"});
  ASSERT_GT(fresh_, 0);
  ASSERT_TRUE(StepUntil([] { return RuntimeConnected() && IsProgramLoaded("BLINK"); }));
  EXPECT_TRUE(StepUntil([&] { return Read("cyclor.err").find("cyclor: " + refused + "\n") != std::string::npos; }))
      << Read("cyclor.err");
  EXPECT_FALSE(IsProgramLoaded("TANK"));
  const std::string placed = TankBytes();  // the image starts anew with a run-time alone
  const int32_t now = LoadedInteger("TENTHS");
  ASSERT_TRUE(StepUntil([now] { return LoadedInteger("TENTHS") > now + 30; })) << "the counter runs";
  EXPECT_EQ(TankBytes(), placed);
  EXPECT_EQ(Mode(), "demo");
  EXPECT_TRUE(StepUntil([&] { return StatusLine() == refused; })) << StatusLine();

  // kpc of the globals names the tank alone, on its output, and ends well.
  auto [said, status] = Kpc();
  EXPECT_EQ(status, 0);
  EXPECT_NE(said.find("TANK (LEVEL)"), std::string::npos) << said;
  EXPECT_EQ(said.find("COUNTER"), std::string::npos) << said;
  EXPECT_EQ(said.find("BLINK"), std::string::npos) << said;

  // The tank compiled and loaded again runs with the new globals and is named no more.
  ASSERT_NO_FATAL_FAILURE(CompileAndLoad("Tank"));
  EXPECT_TRUE(StepUntil([] { return IsProgramLoaded("TANK") && LoadedInteger("PERCENT") > 0; }));
  EXPECT_TRUE(StepUntil([] { return GetLoadError().empty(); })) << GetLoadError();
  EXPECT_EQ(Mode(), "demo");
  std::tie(said, status) = Kpc();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said, "");
}

}  // namespace
