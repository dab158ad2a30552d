// The project's global variables through the whole environment: the global-variable editor inside the
// main window, saved from the tool bar, and a variable it adds watched at once while the run-time runs;
// the variable dialog of "Nouvelle Variable"; and a first rung built on new variables, run by the
// run-time and driven from the watch page.
#include <cstring>
#include <QLineEdit>
#include <QTreeWidget>

#include "editors/ladder/view/ladderview.h"
#include "editors/source/colmemo.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/loadedvars/liveglobals.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/editorstate.h"

namespace {

class GlobalsJourney : public KalbenchDriver {
 protected:
  // Double-clicks the project tree's node of that text.
  void OpenTreeNode(const QString& text) {
    auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
    ASSERT_TRUE(tree);
    QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    DoubleClick(tree->viewport(), tree->visualItemRect(found.front()).center());
  }
  static TColMemo* GlobalsEditor() {
    HmiObject* object = FindFormComponent(FindFormByName("EDITVARS"), "Window3");
    return object ? dynamic_cast<TColMemo*>(object) : nullptr;
  }
  // Opens the global-variable editor from the project tree, inside the main window.
  void OpenGlobalsEditor() {
    OpenTreeNode("Variables");
    HmiForm* editvars = Form("EditVars");
    ASSERT_TRUE(StepUntil([editvars] { return editvars->isVisible() && GlobalsEditorActive; }));
    ASSERT_TRUE(GlobalsEditor());
  }
  // A line typed at the end of the editor's text.
  void AppendLine(const QString& line) {
    TColMemo* editor = GlobalsEditor();
    Click(editor->viewport(), {5, 5});
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return);
    Type(line);
  }
  static std::string Cell(TQlGrid* grid, int col, int row) {
    return QString::fromStdU16String(grid->CellText(col, row)).toStdString();
  }
  // The dialog's name field, empty and holding the keyboard focus, as it must be when it opens.
  static bool NameFieldEmptyAndFocused(HmiForm* dialog) {
    auto* edit = qobject_cast<QLineEdit*>(Widget(dialog, "Edit1"));
    return edit && dialog->isVisible() && edit->text().isEmpty() && QApplication::focusWidget() == edit;
  }
  // "Nouvelle Variable" on the tool bar: a Boolean of that name typed into the dialog as it opens (the
  // type list starts on Boolean), confirmed with its button.
  void NewBoolean(const QString& name) {
    HmiForm* dialog = Form("PossibleVar");
    bool emptyAndFocused = false;
    Run(Script()
            .Until([dialog] { return Opened(dialog); })
            .Then([&] { emptyAndFocused = NameFieldEmptyAndFocused(dialog); })
            .Type(name)
            .Click(Widget(dialog, "Button2")),
        [this] { Click(MainObject("Button41")); });
    EXPECT_TRUE(emptyAndFocused) << "the dialog opens empty with the focus on the name";
    EXPECT_FALSE(dialog->isVisible());
  }
  static QString CompileErrorCaption() { return QString::fromStdU16String(TranslateAlways(u"Erreur Compilation")); }
  static bool ImageBool(const std::string& name) { return GetLoadedBool(name); }
};

// The editor stays the active window of the main window when the tool bar is clicked: its Save writes
// and compiles the unit, and the variable it added is watched at once, without a restart.
TEST_F(GlobalsJourney, AVariableAddedInTheEditorIsWatchedAtOnce) {
  StartKalbench();
  OpenGlobalsEditor();
  AppendLine(" SPEED : Integer=7;");
  Click(MainObject("Button4"));  // "Enregistrer"
  ASSERT_TRUE(StepUntil([this] { return Read("MVarglob.pas").find("SPEED") != std::string::npos; }))
      << "the tool bar's Save reaches the editor";
  EXPECT_EQ(Read("MVarglob.pas"),
            "UNIT\r\nInterface\r\nVAR\r\n COUNT : Integer=42;\r\n SPEED : Integer=7;\r\nBEGIN\r\nEND.\r\n");
  EXPECT_TRUE(Form("EditVars")->isVisible());
  EXPECT_TRUE(GlobalsEditorActive) << "the editor stays the active window";
  EXPECT_EQ(LoadedInteger("SPEED"), 7) << "the environment's view has the new variable, initialised";
  EXPECT_EQ(LoadedInteger("COUNT"), 42);

  TQlGrid* grid = OpenWatchPage();
  ASSERT_TRUE(grid);
  TypeIntoCell(grid, 0, 1, "SPEED");
  EXPECT_TRUE(StepUntil([&] { return Cell(grid, 1, 1) == "7"; }))
      << "the name is kept and its value shown: " << Cell(grid, 0, 1) << " = " << Cell(grid, 1, 1);
  EXPECT_EQ(Cell(grid, 0, 1), "SPEED");
  Picture(Form("VisuDyn"), "journey_globals_watch.png");

  // A declaration that does not compile, saved from the tool bar: the error is shown and the compiled
  // unit stays as it was.
  const std::string unit = Read("MVarglob.KPU");
  ASSERT_FALSE(unit.empty());
  AppendLine(" BAD : Intgr;");
  ASSERT_TRUE(StepUntil([] { return GlobalsEditorActive; }));
  Click(MainObject("Button4"));
  ASSERT_TRUE(StepUntil([this] { return Read("MVarglob.pas").find("BAD") != std::string::npos; }));
  EXPECT_EQ(Asked(CompileErrorCaption()), 1) << "the compiler's error is shown";
  EXPECT_EQ(Read("MVarglob.KPU"), unit) << "a failed compile keeps the previous unit";
  EXPECT_EQ(LoadedInteger("SPEED"), 7);
}

// "Nouvelle Variable" opens the variable dialog empty with the focus on the name, also after an opening
// that created a variable and left the focus in the comment field.
TEST_F(GlobalsJourney, NewVariableOpensTheDialogEmptyOnTheName) {
  StartKalbench();
  OpenGlobalsEditor();
  HmiForm* dialog = Form("PossibleVar");
  QWidget* comment = Widget(dialog, "Edit2");
  Run(Script()
          .Until([dialog] { return Opened(dialog); })
          .Type("LAMP")
          .Click(comment)
          .Type("hall")
          .Click(Widget(dialog, "Button2")),
      [this] { Click(MainObject("Button41")); });
  const std::string created = Read("MVarglob.pas");
  ASSERT_NE(created.find(" LAMP :  Boolean;  {** hall **}"), std::string::npos) << created;

  bool emptyAndFocused = false;
  QString typed;
  Run(Script()
          .Until([dialog] { return Opened(dialog); })
          .Then([&] { emptyAndFocused = NameFieldEmptyAndFocused(dialog); })
          .Type("X")
          .Then([&] { typed = qobject_cast<QLineEdit*>(Widget(dialog, "Edit1"))->text(); })
          .Click(Widget(dialog, "Button1")),  // "Annuler"
      [this] { Click(MainObject("Button41")); });
  EXPECT_TRUE(emptyAndFocused) << "the dialog opens empty with the focus on the name";
  EXPECT_EQ(typed, "X") << "the first key typed goes into the name";
  EXPECT_EQ(Read("MVarglob.pas"), created) << "a cancelled dialog writes nothing";
}

// A first rung from nothing but the mouse and the keys: two variables through "Nouvelle Variable", a
// ladder with a contact and a coil compiled and loaded from the tool bar, the contact forced on the
// watch page, and the running program sets the coil in the shared image.
TEST_F(GlobalsJourney, ARungOfNewVariablesRunsAndFollowsTheWatchPage) {
  StartKalbench();
  OpenGlobalsEditor();
  NewBoolean("START");
  NewBoolean("MOTOR");
  EXPECT_EQ(Read("MVarglob.pas"),
            "UNIT\r\nInterface\r\nVAR\r\n COUNT : Integer=42;\r\n START :  Boolean;\r\n MOTOR :  Boolean;\r\n"
            "BEGIN\r\nEND.\r\n");
  EXPECT_TRUE(Form("EditVars")->isVisible()) << "the editor stays in view";

  // A new ladder from the menu "Nouveau": the kind chosen in its dialog.
  New("Switch1");
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; })) << "a ladder window is active";
  LadderView* view = CurrentLadder;
  TCadreLad& grid = view->Grid();
  Click(MainObject("Button14"));  // "Contact à Fermeture"
  Click(view, view->ClientRect(grid.CellAt(1, 0)).center());
  Type("START");
  Key(Qt::Key_Return);
  Click(MainObject("Button20"));  // "Bobine"
  Click(view, view->ClientRect(grid.CellAt(1, 1)).center());
  Type("MOTOR");
  Key(Qt::Key_Return);
  ASSERT_EQ(grid.CellAt(1, 0)->Operand, "START");
  ASSERT_EQ(grid.CellAt(1, grid.CoilColumnIndex())->Operand, "MOTOR");

  // "Compiler et Charger": the ladder is saved under the name given, compiled and loaded.
  const std::string ladder = project + "/Rung.Lad";
  SetPromptResponder([ladder](const PromptRequest& r) -> std::optional<PromptAnswer> {
    if (r.kind == PromptKind::SaveFile) return PromptAnswer{AnswerOk, QString::fromStdString(ladder)};
    if (r.kind == PromptKind::Message) return PromptAnswer{DefaultMessageBoxButton(r.flags)};
    return std::nullopt;
  });
  Click(MainObject("Button38"));
  ASSERT_TRUE(StepUntil([this] { return Exists("Rung.Kpu") || Exists("RUNG.KPU") || Exists("Rung.KPU"); }))
      << "the ladder's unit is compiled";
  EXPECT_EQ(GetLoadError(), "");
  EXPECT_FALSE(grid.Modified) << "saved by its compile";

  TQlGrid* watch = OpenWatchPage();
  ASSERT_TRUE(watch);
  TypeIntoCell(watch, 0, 1, "START");
  TypeIntoCell(watch, 0, 2, "MOTOR");
  EXPECT_FALSE(ImageBool("MOTOR"));
  TypeIntoCell(watch, 1, 1, "True");
  auto page = [&] {
    return Cell(watch, 0, 1) + " = " + Cell(watch, 1, 1) + ", " + Cell(watch, 0, 2) + " = " + Cell(watch, 1, 2) +
           "; load error: " + GetLoadError();
  };
  EXPECT_TRUE(StepUntil([] { return ImageBool("START"); })) << "the watch page forces the contact: " << page();
  EXPECT_TRUE(StepUntil([] { return ImageBool("MOTOR"); })) << "the running ladder sets its coil: " << page();
  TypeIntoCell(watch, 1, 1, "False");
  EXPECT_TRUE(StepUntil([] { return !ImageBool("MOTOR"); })) << "and clears it";
  EXPECT_TRUE(StepUntil([&] { return Cell(watch, 1, 2) == "False"; })) << "the watch page follows the coil: " << page();
  EXPECT_FALSE(grid.Modified) << "unchanged while it runs and is watched";
  Picture(MainForm(), "journey_first_rung.png");
  Picture(Form("VisuDyn"), "journey_first_rung_watch.png");
}

// A name typed over a cell's operand that is no variable opens "Création d'une variable"; its Cancel
// leaves the cell's operand as it was.
class LampJourney : public GlobalsJourney {
 protected:
  std::string Globals() const override { return " LAMP : Boolean;\r\n"; }
};

TEST_F(LampJourney, CancellingTheCreationOfATypedNameKeepsTheCellsOperand) {
  StartKalbench();
  New("Switch1");
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; })) << "a ladder window is active";
  LadderView* view = CurrentLadder;
  TCadreLad& grid = view->Grid();
  Click(MainObject("Button14"));  // "Contact à Fermeture"
  Click(view, view->ClientRect(grid.CellAt(1, 0)).center());
  Click(view, view->ClientRect(grid.CellAt(1, 0)).center());
  Key(Qt::Key_Return);
  Type("LAMP");
  Key(Qt::Key_Return);
  ASSERT_EQ(grid.CellAt(1, 0)->Operand, "LAMP");

  HmiForm* creation = Form("CreVar");
  Run(Script()
          .Until([creation] { return Opened(creation); })
          .Click(Widget(creation, "Button1")),  // "Annuler"
      [&] {
        Key(Qt::Key_Return);
        Key(Qt::Key_A, Qt::ControlModifier);
        Type("PUMP");
        Key(Qt::Key_Return);
      });
  EXPECT_FALSE(creation->isVisible());
  EXPECT_EQ(grid.CellAt(1, 0)->Operand, "LAMP") << "the cell keeps its operand";
  EXPECT_EQ(Read("MVarglob.pas").find("PUMP"), std::string::npos) << "nothing declared";
}

// Records of one field of a simple type among the globals start with their initial values as that type:
// written into the shared image by the environment's loader as it starts the run-time, read there by a
// program of the run-time, and given to one added in the editor while the run-time runs.
class RecordGlobalsJourney : public GlobalsJourney {
 protected:
  std::string Globals() const override {
    return " COPIED : Integer;\r\nTYPE TLEVEL = RECORD L : Integer; END;\r\n TTITLE = RECORD S : String; END;\r\n"
           "VAR\r\n LEVEL : TLEVEL=5;\r\n TITLE : TTITLE='abc';\r\n";
  }
};

TEST_F(RecordGlobalsJourney, AOneFieldRecordStartsWithItsInitialValue) {
  StartKalbench();
  EXPECT_EQ(LoadedInteger("LEVEL"), 5);
  const TVarRun* title = FindRunVar("TITLE");
  ASSERT_TRUE(title && title->Address);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(title->Address), 4), "\x03" "abc");

  Write("Copy.pas", "PROGRAM Copy;\r\nUSES MVarglob;\r\nBEGIN\r\n  COPIED := LEVEL + 1;\r\nEND.\r\n");
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(project + "/Copy.pas") && compiler.WriteKpuFile()) << compiler.errorText;
  ReloadAfterCompile("Copy");
  ASSERT_TRUE(StepUntil([] { return LoadedInteger("COPIED") != 0; })) << "the run-time runs the program";
  EXPECT_EQ(LoadedInteger("COPIED"), 6) << "and the program reads it";

  OpenGlobalsEditor();
  AppendLine(" MORE : TLEVEL=9;");
  Click(MainObject("Button4"));  // "Enregistrer"
  ASSERT_TRUE(StepUntil([this] { return Read("MVarglob.pas").find("MORE") != std::string::npos; }));
  ASSERT_TRUE(StepUntil([] { return FindRunVar("MORE") != nullptr; })) << "added while the run-time runs";
  // The run-time runs the globals of the compile before until its next load: no value of the new ones
  // is read or written here, and none is written into the image.
  std::string text;
  EXPECT_FALSE(GetLoadedVarText("MORE", text));
  EXPECT_FALSE(GetLoadedVarText("LEVEL", text));
  Compiler again;
  ASSERT_TRUE(again.CompileFile(project + "/Copy.pas") && again.WriteKpuFile()) << again.errorText;
  ReloadAfterCompile("Copy");
  ASSERT_TRUE(StepUntil([] { return LoadedGlobalsUsable(); })) << "the run-time takes the new globals";
  EXPECT_EQ(LoadedInteger("MORE"), 9);
  EXPECT_EQ(LoadedInteger("LEVEL"), 5);
}

}  // namespace
