// The project's global-variable unit in either encoding, edited in turn in the environment's editor,
// through "Nouvelle Variable" and in the configuration tools' editor (the form that Serlink's "V" button
// shows, which Serlink and Profiset carry): each shows the file's accents, €, œ and — as such, and each
// save writes every line in the encoding the file was read in, keeping what the other editors wrote.
#include <QComboBox>

#include "editors/source/colmemo.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "tools/shared/globalsform.h"
#include "unit32/project/editorstate.h"

namespace {

enum class Encoding { Utf8, Windows1252 };

class GlobalsCharset : public KalbenchDriver, public testing::WithParamInterface<Encoding> {
 protected:
  std::string Globals() const override { return InFile(" NOTE : String='Été';\r\n"); }
  // The text (UTF-8) as the project's file holds it.
  static std::string InFile(const std::string& text) {
    return GetParam() == Encoding::Windows1252 ? platform::utf8ToAnsi(text) : text;
  }
  static std::string Unit(const std::string& declarations, const std::string& initialisation = "") {
    return InFile("UNIT\r\nInterface\r\nVAR\r\n" + declarations + "BEGIN\r\n" + initialisation + "END.\r\n");
  }
  static TColMemo* Editor(const char* form, const char* name) {
    HmiObject* object = FindFormComponent(FindFormByName(form), name);
    return object ? dynamic_cast<TColMemo*>(object) : nullptr;
  }
  // The editor's lines as it shows them, one a line (UTF-8).
  static std::string Lines(TColMemo* editor) {
    QStringList lines;
    for (int i = 0; editor && i < editor->LineCount(); ++i) lines << editor->Line(i);
    return lines.join('\n').toStdString();
  }
  // A line typed at the end of an editor's text; in a modal form, as steps of its script.
  void AppendLine(TColMemo* editor, const QString& line) {
    Click(editor->viewport(), {5, 5});
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return);
    Type(line);
  }
  static Script& AppendLine(Script& script, const char* form, const char* name, const QString& line) {
    return ClickIn(script, form, name).Key(Qt::Key_End, Qt::ControlModifier).Key(Qt::Key_Return).Type(line);
  }
  // A click into an editor of a modal form, found once the form has made it.
  static Script& ClickIn(Script& script, const char* form, const char* name) {
    return script.Then([form, name] {
      QWidget* view = Editor(form, name)->viewport();
      PressStep(view, {5, 5})();
      ReleaseStep(view, {5, 5})();
    });
  }
  // The environment's editor, opened from the project tree.
  void OpenGlobalsEditor() {
    ASSERT_TRUE(OpenFromTree("Variables"));
    ASSERT_TRUE(StepUntil([] { return GlobalsEditorActive && Editor("EditVars", "Window3"); }));
  }
  void TearDown() override {
    FreeGlobalsForm();
    KalbenchDriver::TearDown();
  }
  void SaveFromToolBar(const std::string& written) {
    const std::string before = Read("MVarglob.pas");
    Click(MainObject("Button4"));  // "Enregistrer"
    ASSERT_TRUE(StepUntil([&] { return Read("MVarglob.pas") != before; })) << "saved";
    EXPECT_EQ(Read("MVarglob.pas"), written);
    EXPECT_EQ(Asked(QString::fromStdU16String(TranslateAlways(u"Erreur Compilation"))), 0);
  }
};

TEST_P(GlobalsCharset, EveryEditorKeepsTheFilesEncoding) {
  StartKalbench();
  ASSERT_TRUE(InitGlobalsForm());
  OpenGlobalsEditor();
  TColMemo* editor = Editor("EditVars", "Window3");
  EXPECT_EQ(Lines(editor), " NOTE : String='Été';");

  // The environment's editor.
  AppendLine(editor, QStringLiteral(u" MSG : String='Pompe — 5 €';"));
  SaveFromToolBar(Unit(" NOTE : String='Été';\r\n MSG : String='Pompe — 5 €';\r\n"));
  const std::string unit = Read("MVarglob.KPU");

  // "Nouvelle Variable": a String with an initial value.
  HmiForm* dialog = Form("PossibleVar");
  auto* types = qobject_cast<QComboBox*>(Widget(dialog, "Combo1"));
  ASSERT_TRUE(types);
  QWidget* initial = Widget(dialog, "Edit3");
  Run(Script()
          .Until([dialog] { return Opened(dialog); })
          .Type("TEXTE")
          .Click(types, QPoint(types->width() - 6, types->height() / 2))
          .Until([types] { return types->view()->isVisible(); })
          .Then([types] {
            const QRect item = types->view()->visualRect(types->model()->index(types->count() - 1, 0));
            PressStep(types->view()->viewport(), item.center())();
            ReleaseStep(types->view()->viewport(), item.center())();
          })
          .Until([initial] { return initial->isVisible(); })
          .Click(initial)
          .Key(Qt::Key_A, Qt::ControlModifier)
          .Type(QStringLiteral(u"cœur d’été"))
          .Click(Widget(dialog, "Button2")),
      [this] { Click(MainObject("Button41")); });
  const std::string declared = " NOTE : String='Été';\r\n MSG : String='Pompe — 5 €';\r\n TEXTE :  String ='cœur d’été';\r\n";
  EXPECT_EQ(Read("MVarglob.pas"), Unit(declared));
  EXPECT_NE(Read("MVarglob.KPU"), unit) << "compiled";
  ASSERT_TRUE(StepUntil([editor] { return editor->LineCount() == 3; })) << "the editor shows the new line";
  EXPECT_EQ(editor->Line(2).toStdString(), " TEXTE :  String ='cœur d’été';");

  // The tools' editor, shown as Serlink's "V" button shows it: a declaration and an initialisation.
  HmiForm* tools = GlobalsForm();
  std::string shown;
  Script inTools;
  inTools.Until([tools] { return Opened(tools); }).Then([&] { shown = Lines(Editor("EVARGLOB", "Window4")); });
  AppendLine(inTools, "EVARGLOB", "Window4", QStringLiteral(u" PLAT : String='crème brûlée';"));
  ClickIn(inTools, "EVARGLOB", "Window3").Type(QStringLiteral(u"  NOTE := 'Noël — œuvre';"));
  inTools.Then([tools] { Picture(tools, "journey_globals_tools_editor.png"); }).Then([tools] { tools->close(); });
  Run(inTools, [] { ShowFormModal("EVARGLOB"); });
  EXPECT_EQ(shown, " NOTE : String='Été';\n MSG : String='Pompe — 5 €';\n TEXTE :  String ='cœur d’été';");
  const std::string toolsDeclared = declared + " PLAT : String='crème brûlée';\r\n";
  const std::string initialisation = "  NOTE := 'Noël — œuvre';\r\n";
  EXPECT_EQ(Read("MVarglob.pas"), Unit(toolsDeclared, initialisation));
  EXPECT_TRUE(Exists("MVarglob.KPU") || Exists("MVARGLOB.KPU"));

  // Back in the environment's editor: the change is offered, read in the file's encoding, and the next
  // save keeps both editors' lines in it.
  Answer(QString::fromStdU16String(TranslateAlways(u"Fichier MVarglob a changé")), AnswerYes);
  Activate(MainForm());
  Click(editor->viewport(), {5, 5});
  ASSERT_TRUE(StepUntil([editor] { return editor->LineCount() == 4; })) << "reloaded";
  EXPECT_EQ(editor->Line(3).toStdString(), " PLAT : String='crème brûlée';");
  AppendLine(editor, QStringLiteral(u" FIN : String='€ œ —';"));
  SaveFromToolBar(Unit(toolsDeclared + " FIN : String='€ œ —';\r\n", initialisation));
  Picture(MainForm(), "journey_globals_charset.png");
}

INSTANTIATE_TEST_SUITE_P(Files, GlobalsCharset, testing::Values(Encoding::Utf8, Encoding::Windows1252),
                         [](const testing::TestParamInfo<Encoding>& info) {
                           return info.param == Encoding::Utf8 ? "Utf8" : "Windows1252";
                         });

}  // namespace
