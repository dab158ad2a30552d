// A global's declaration changed under running programs: the globals editor's compile names every
// program compiled against the former declaration of a global it uses, in a box and in the status line;
// the program left as it was reads the new globals' bytes the old way once the run-time takes them, and
// reads right once compiled and loaded again. A change that leaves every used global as it was (a
// comment) says nothing; a type changed at the same size is named as a size is. A change made in the
// configuration tools' editor is named there, and again at the environment's next compile.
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
  // The program opened from the project tree, compiled and loaded from the tool bar.
  void CompileAndLoad(const QString& program) {
    ASSERT_TRUE(OpenFromTree(program));
    ASSERT_TRUE(StepUntil([&] {
      return ProgramWindowActive && QString::fromStdString(CurrentProgramName).endsWith("/" + program, Qt::CaseInsensitive);
    })) << CurrentProgramName;
    const std::string unit = Read(program.toStdString() + ".KPU");
    Click(MainObject("Button38"));  // "Compiler et Charger dans Moteur Temps Réel"
    ASSERT_TRUE(StepUntil([&] { return Read(program.toStdString() + ".KPU") != unit; })) << "compiled";
  }
  static QString StaleCaption() { return QString::fromStdString(TranslateUtf8("Variables globales changées")); }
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
  ReloadAfterCompile("Alarme");
  ReloadAfterCompile("Mesure");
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

  // The writer compiled and loaded again: the run-time takes the new globals and every program with
  // them. ALARME, left as it was, reads two Words as one Integer, as the box said.
  ASSERT_NO_FATAL_FAILURE(CompileAndLoad("Mesure"));
  EXPECT_TRUE(StepUntil([] { return Mesure0() == 611 && LoadedInteger("NIVEAU_CUVE") == 611 + 1001 * 65536; }))
      << Values();
  EXPECT_TRUE(GetLoadedBool("ALARME_HAUTE")) << "its alarm is raised on a level of 611";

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
  EXPECT_EQ(Asked(StaleCaption()), 2);
  EXPECT_NE(LastBoxText(StaleCaption()).find("ALARME (MESURES)"), std::string::npos) << LastBoxText(StaleCaption());
}

}  // namespace
