// A function block's road through the environment: a module RETARD (an on-delay timer) chosen in the
// module choice, from the tool bar or the project tree, placed in a ladder by a click on a cell, its
// pins given operands by keys, the ladder compiled and loaded in the run-time, and the block's outputs
// moving there and in the live view; saved and opened again, the ladder keeps its block.
#include <QFontMetrics>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "editors/ladder/view/ladderview.h"
#include "editors/source/colmemo.h"
#include "ide/modules/moduleeditor.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "pascal/modparams/modparams.h"
#include "unit32/engine/programglobals.h"
#include "unit32/figures/fbase.h"
#include "unit32/loadedvars/loadedvars.h"

namespace {

// The header line as the module editor writes it.
std::string Header(const std::string& params) { return "SObject Procedure RETARD( Entry : Boolean ;" + params + ");"; }

class FunctionBlockJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override {
    return " START : Boolean;\r\n LAMP : Boolean;\r\n DELAI : Integer=300;\r\n ELAPSED : Integer;\r\n";
  }
  void SetUp() override {
    KalbenchDriver::SetUp();
    // The project's own Modules folder, where the run-time finds the module's unit too.
    ModulesFolder = project;
    std::filesystem::copy_file(std::string(KPLC_BIN) + "/Modules/SysPLC.KPU", project + "/SysPLC.KPU");
    ASSERT_NO_FATAL_FAILURE(WriteModule("RETARD", Header("preset:Integer;Var q:IntBool;Var et:Integer"),
                                        "Var\r\n  Count : Integer;\r\nBegin\r\n"
                                        "  If Not(Entry) Then Count := 0\r\n"
                                        "  Else If (Count < preset) And (BT_100 <> 0) Then Count := Count + 100;\r\n"
                                        "  et := Count;\r\n  q := Entry And (Count >= preset);\r\nEnd;\r\n"));
    TCadreLad ladder;
    ladder.NewLadder();
    ladder.FileName = project + "/Tempo.Lad";
    ASSERT_TRUE(ladder.SaveLadder(ladder.FileName));
  }
  // A module as the module editor writes it, compiled.
  void WriteModule(const std::string& name, const std::string& header, const std::string& body) {
    const std::string interface = "UNIT\r\nInterface\r\nUses Sysplc;\r\n" + header + "\r\nImplementation\r\n";
    Write(name + ".Mf", interface + header + "\r\n" + body);
    Write(name + ".IMf", interface);
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(project + "/" + name + ".Mf")) << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
  }
  LadderView* OpenTempo() {
    EXPECT_TRUE(OpenFromTree("TEMPO"));
    EXPECT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder && CurrentLadder->isVisible(); }))
        << "the ladder opens";
    return CurrentLadder;
  }
  void ClickCell(LadderView* view, int row, int col) {
    Click(view, view->ClientRect(view->Grid().CellAt(row, col)).center());
  }
  // A cell clicked, an operand typed into it and ended with Enter.
  void TypeOperand(LadderView* view, int row, int col, const QString& text) {
    ClickCell(view, row, col);
    Type(text);
    Key(Qt::Key_Return);
  }
  // The tool-bar button of the module choice, RETARD picked there by a double click.
  void ChooseRetard() {
    HmiForm* choice = Form("ChoixMf");
    auto* list = qobject_cast<QListWidget*>(Widget(choice, "ListBox1"));
    Run(Script()
            .Until([choice] { return Opened(choice); })
            .Then([list] {
              const QList<QListWidgetItem*> found = list->findItems("RETARD", Qt::MatchExactly);
              ASSERT_EQ(found.size(), 1);
              const QPoint at = list->visualItemRect(found[0]).center();
              WindowPressStep(list->viewport(), at)();
              WindowReleaseStep(list->viewport(), at)();
              WindowPressStep(list->viewport(), at, true)();
              WindowReleaseStep(list->viewport(), at)();
            }),
        [this] { Click(MainObject("Button22")); });
    Steps(2);
  }
  static const Cellule* At(LadderView* view, int row, int col) { return view->Grid().CellAt(row, col); }
};

TEST_F(FunctionBlockJourney, TheChosenBlockIsPlacedCompiledLoadedAndItsOutputsMove) {
  StartKalbench();
  LadderView* view = OpenTempo();
  ASSERT_TRUE(view);
  const int row = 1, coil = view->Grid().CoilColumnIndex();

  // START -| |- [RETARD Preset:DELAI Q ET:ELAPSED] --- (LAMP)
  Click(MainObject("Button14"));
  ClickCell(view, row, 0);
  TypeOperand(view, row, 0, "START");
  ChooseRetard();
  ASSERT_EQ(view->CursorIndex(), 6) << "the block tool";
  ClickCell(view, row, 1);
  ASSERT_EQ(At(view, row, 1)->Kind, lk::BlockEntry) << "the block is placed";
  EXPECT_EQ(At(view, row, 1)->BlockType, "Retard");
  EXPECT_EQ(At(view, row + 1, 1)->InputName, "preset");
  EXPECT_EQ(At(view, row, 2)->OutputName, "q");
  EXPECT_EQ(At(view, row + 1, 2)->OutputName, "et");
  EXPECT_TRUE(view->Grid().CanUndo());
  Picture(view, "journey_functionblock_placed.png");

  TypeOperand(view, row + 1, 1, "DELAI");
  TypeOperand(view, row + 1, 2, "ELAPSED");
  EXPECT_EQ(At(view, row + 1, 1)->Operand, "DELAI");
  EXPECT_EQ(At(view, row + 1, 2)->Operand, "ELAPSED");
  Click(MainObject("Button20"));
  ClickCell(view, row, coil);
  TypeOperand(view, row, coil, "LAMP");
  Click(MainObject("Button33"));  // links: a wire from the block's output to the coil
  Drag(view, view->ClientRect(At(view, row, 3)).center(), view, view->ClientRect(At(view, row, coil)).center());
  for (int col = 3; col < coil; ++col) EXPECT_EQ(At(view, row, col)->Kind, lk::Wire) << col;

  Answer("", AnswerOk);
  Click(MainObject("Button38"));  // "Compiler et Charger"
  EXPECT_TRUE(PromptLog().empty()) << PromptLog()[0].caption.toStdString() << ": " << PromptLog()[0].text.toStdString();
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("TEMPO"); })) << "the run-time runs the ladder";

  // START on: ELAPSED counts up to the preset, then LAMP comes on; the live view shows ELAPSED.
  SetLoadedBool("START", true);
  ASSERT_TRUE(StepUntil([] { return GetLoadedBool("LAMP"); })) << "the timer's output comes on";
  std::string elapsed;
  EXPECT_TRUE(GetLoadedVarText("ELAPSED", elapsed));
  EXPECT_EQ(elapsed, "300");
  EXPECT_TRUE(StepUntil([&] { return At(view, row + 1, 2)->LiveText == "300"; })) << "the live view";
  Picture(view, "journey_functionblock_live.png");
  // ET's pin shows its value in navy where its operand stands offline, not under the blue operand.
  const QImage live = view->grab(view->ClientRect(At(view, row + 1, 2))).toImage();
  int navy = 0, blue = 0;
  for (int y = 0; y < live.height(); ++y)
    for (int x = 0; x < live.width(); ++x) {
      const QColor c = live.pixelColor(x, y);
      navy += c.red() < 60 && c.green() < 60 && c.blue() > 90 && c.blue() < 170;
      blue += c.red() < 60 && c.green() < 60 && c.blue() > 220;
    }
  EXPECT_GT(navy, 10);
  EXPECT_EQ(blue, 0);
  SetLoadedBool("START", false);
  EXPECT_TRUE(StepUntil([] { return !GetLoadedBool("LAMP"); })) << "and goes off with its input";

  // Saved, closed and opened again: the block is there with its operands.
  Key(Qt::Key_S, Qt::ControlModifier);
  QMdiSubWindow* window = nullptr;
  for (QWidget* w = view; w && !window; w = w->parentWidget()) window = qobject_cast<QMdiSubWindow*>(w);
  ASSERT_TRUE(window);
  Play([window] { window->close(); });  // its close box
  ASSERT_TRUE(StepUntil([window] { return !window->isVisible(); })) << "the ladder closes";
  view = OpenTempo();
  ASSERT_TRUE(view);
  EXPECT_EQ(At(view, row, 1)->Kind, lk::BlockEntry);
  EXPECT_EQ(At(view, row, 1)->BlockType, "Retard");
  EXPECT_EQ(At(view, row + 1, 1)->Operand, "DELAI");
  EXPECT_EQ(At(view, row + 1, 2)->Operand, "ELAPSED");
}

// Once the module is chosen, the keys are the ladder's again: Escape ends the block tool, F1 places a
// contact.
TEST_F(FunctionBlockJourney, KeysAfterTheModuleChoiceGoToTheLadder) {
  StartKalbench();
  LadderView* view = OpenTempo();
  ASSERT_TRUE(view);
  ClickCell(view, 1, 0);
  ChooseRetard();
  ASSERT_EQ(view->CursorIndex(), 6) << "the block tool";
  Key(Qt::Key_Escape);
  EXPECT_TRUE(StepUntil([view] { return view->CursorIndex() == 0; })) << "Escape ended the block tool";
  Key(Qt::Key_F1);
  EXPECT_EQ(At(view, 1, 0)->Kind, lk::OpenContact);
}

// The project tree's Modules node offers the same block: a click on the module while a ladder is in
// front, then a click on a cell places it.
TEST_F(FunctionBlockJourney, AModuleClickedInTheTreeIsPlaced) {
  StartKalbench();
  LadderView* view = OpenTempo();
  ASSERT_TRUE(view);
  auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
  const auto flags = Qt::MatchFixedString | Qt::MatchRecursive;
  ASSERT_TRUE(StepUntil([&] { return tree->findItems("RETARD", flags).size() == 1; })) << "the tree lists the module";
  QTreeWidgetItem* node = tree->findItems("RETARD", flags)[0];
  if (!node->parent()->isExpanded()) DoubleClick(tree->viewport(), tree->visualItemRect(node->parent()).center());
  tree->scrollToItem(node);
  Click(tree->viewport(), tree->visualItemRect(node).center());
  ASSERT_EQ(view->CursorIndex(), 6) << "the block tool";
  ClickCell(view, 1, 1);
  ASSERT_EQ(At(view, 1, 1)->Kind, lk::BlockEntry) << "the block is placed";
  EXPECT_EQ(At(view, 1, 1)->BlockType, "RETARD");
  EXPECT_EQ(At(view, 2, 1)->InputName, "preset");

  // A double click on it opens the module editor and leaves the ladder with the arrow.
  ASSERT_TRUE(OpenFromTree("RETARD"));
  EXPECT_TRUE(StepUntil([] { return Opened(ModuleEditorForm()); })) << "the module editor opens";
  EXPECT_EQ(view->CursorIndex(), 0);
  EXPECT_TRUE(FindFormComponent(MainForm(), "Button16")->PressedLook) << "the arrow";
  EXPECT_FALSE(FindFormComponent(MainForm(), "Button22")->PressedLook);
}

// A module whose interface changed after its block was placed: the ladder's compile names the block
// and the pin that no longer match, in the segment of the block, and loads nothing.
TEST_F(FunctionBlockJourney, AChangedModuleInterfaceIsNamedByBlockAndPin) {
  {
    TCadreLad ladder;
    ASSERT_TRUE(ladder.LoadLadder(project + "/Tempo.Lad"));
    ReadModuleParams(project + "/RETARD");
    ladder.NewSegment();  // the block in segment 2
    ladder.SetCurrent(ladder.CellAt(ladder.RowCount - 1, 1));
    ASSERT_TRUE(ladder.PlaceBlock("Retard"));
    ASSERT_TRUE(ladder.SaveLadder(ladder.FileName));
  }
  const struct {
    const char* params;
    const char* pin;
  } changes[] = {
      // preset and a new limit before it: the arguments would move
      {"limit:Integer;preset:Integer;Var q:IntBool;Var et:Integer", "Preset"},
      // ET made Real
      {"preset:Integer;Var q:IntBool;Var et:Real", "Et"},
      // a new output
      {"preset:Integer;Var q:IntBool;Var et:Integer;Var done:IntBool", "Done"},
  };
  StartKalbench();
  LadderView* view = OpenTempo();
  ASSERT_TRUE(view);
  for (const auto& change : changes) {
    SCOPED_TRACE(change.pin);
    ASSERT_NO_FATAL_FAILURE(WriteModule("RETARD", Header(change.params), "Begin\r\nEnd;\r\n"));
    ClearPromptLog();
    Answer("", AnswerOk);
    Click(MainObject("Button38"));  // "Compiler et Charger"
    ASSERT_EQ(PromptLog().size(), 1u);
    EXPECT_EQ(PromptLog()[0].caption.toStdString(), TranslateUtf8("Erreur Compilation") + " Segment 2");
    EXPECT_EQ(PromptLog()[0].text.toStdString(),
              TranslateFilled("Bloc %1, broche %2 : l'interface du module a changé, replacez le bloc",
                              {"Retard", change.pin}));
    EXPECT_FALSE(IsProgramLoaded("TEMPO"));
  }
}

// A module whose files lost the heading of its pins: the ladder's compile names the module once, in the
// segment of its first block, not each of its blocks as changed; and loads nothing.
TEST_F(FunctionBlockJourney, AModuleWhosePinsCannotBeReadIsNamedOnce) {
  {
    TCadreLad ladder;
    ASSERT_TRUE(ladder.LoadLadder(project + "/Tempo.Lad"));
    ReadModuleParams(project + "/RETARD");
    for (int block = 0; block < 2; ++block) {  // segments 2 and 3
      ladder.NewSegment();
      ladder.SetCurrent(ladder.CellAt(ladder.RowCount - 1, 1));
      ASSERT_TRUE(ladder.PlaceBlock("Retard"));
    }
    ASSERT_EQ(std::count_if(ladder.Cells.begin(), ladder.Cells.end(),
                            [](const auto& cell) { return cell->Kind == lk::BlockEntry; }),
              2);
    ASSERT_TRUE(ladder.SaveLadder(ladder.FileName));
  }
  for (const char* file : {"RETARD.Mf", "RETARD.IMf"}) Write(file, "UNIT\r\nInterface\r\nUses Sysplc;\r\nImplementation\r\n");
  StartKalbench();
  ASSERT_TRUE(OpenTempo());
  Answer("", AnswerOk);
  Click(MainObject("Button38"));  // "Compiler et Charger"
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption.toStdString(), TranslateUtf8("Erreur Compilation") + " Segment 2");
  EXPECT_EQ(PromptLog()[0].text.toStdString(),
            TranslateFilled("Module %1 : ses broches ne peuvent pas être lues, son fichier n'a pas d'en-tête SObject "
                            "Procedure (...)",
                            {"Retard"}));
  EXPECT_FALSE(IsProgramLoaded("TEMPO"));
}

// A module made new in the module editor shows under the project tree's Modules node once it is saved,
// whatever came between: here a compile error mended and a compile again, the editor still open.
TEST_F(FunctionBlockJourney, ANewModuleShowsInTheTreeOnceSaved) {
  StartKalbench();
  New("Switch4");  // "Module Fonctionnel": Noname
  HmiForm* editorForm = ModuleEditorForm();
  ASSERT_TRUE(StepUntil([editorForm] { return Opened(editorForm); })) << "the module editor opens";
  TColMemo* editor = ModuleEditorText();
  Click(editor->viewport(), QPoint(editor->viewport()->width() - 10, 5));  // the end of the first line, Begin
  Key(Qt::Key_Return);
  Type("Oops;");  // no such name
  Click(Widget(editorForm, "Button6"));  // "Compiler"
  ASSERT_NE(StatusText, "Compilation Ok");
  ASSERT_TRUE(Exists("NONAME.Mf")) << "written before the compile";
  Key(Qt::Key_Home);
  Key(Qt::Key_End, Qt::ShiftModifier);
  Key(Qt::Key_Backspace);
  Click(Widget(editorForm, "Button6"));
  ASSERT_EQ(StatusText, "Compilation Ok");
  auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
  EXPECT_TRUE(StepUntil([tree] { return tree->findItems("NONAME", Qt::MatchFixedString | Qt::MatchRecursive).size() == 1; }))
      << "the tree lists the module";
}

// A parameter cell typed into as soon as it is clicked, before the window's next pass (a quick hand, or
// any on a busy machine), follows the clicked cell's rule: a name clicked from a type takes every key, a
// type clicked from a name takes none (types change by double clicks).
TEST_F(FunctionBlockJourney, AParameterCellTypedAsSoonAsClickedFollowsItsOwnRule) {
  StartKalbench();
  New("Switch4");  // "Module Fonctionnel"
  HmiForm* editorForm = ModuleEditorForm();
  ASSERT_TRUE(StepUntil([editorForm] { return Opened(editorForm); })) << "the module editor opens";
  auto* inputs = dynamic_cast<TQlGrid*>(FindFormComponent(editorForm, "Window3"));
  DriverTest::ClickCell(inputs, 1, 1);
  TypeAsSoonAsClicked(inputs, 0, 1, "speed");
  Steps(1);
  EXPECT_EQ(inputs->CellText(0, 1), u"speed");
  EXPECT_EQ(inputs->CellText(1, 1), u"Integer");
  TypeAsSoonAsClicked(inputs, 1, 1, "x");
  Steps(1);
  EXPECT_EQ(inputs->CellText(1, 1), u"Integer");
}

// The module editor as it opens, in French and in English: below the main window's tool bar, whose
// save, compile and preview buttons stay in sight, with each of its buttons' captions whole.
class ModuleEditorLooks : public FunctionBlockJourney, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    FunctionBlockJourney::SetUp();
    if (const char* all = getenv("LC_ALL")) saved_ = all;
    setenv("LC_ALL", GetParam(), 1);
    InitDictionaries(ProgramFolder);
  }
  void TearDown() override {
    saved_ ? setenv("LC_ALL", saved_->c_str(), 1) : unsetenv("LC_ALL");
    FunctionBlockJourney::TearDown();
  }

 private:
  std::optional<std::string> saved_;
};

TEST_P(ModuleEditorLooks, BelowTheToolBarWithItsCaptionsWhole) {
  StartKalbench();
  New("Switch4");  // "Module Fonctionnel"
  HmiForm* editorForm = ModuleEditorForm();
  ASSERT_TRUE(StepUntil([editorForm] { return Opened(editorForm); })) << "the module editor opens";
  QWidget* toolBar = MainObject("Window1");
  EXPECT_GE(editorForm->frameGeometry().top(), toolBar->mapToGlobal(QPoint(0, toolBar->height())).y())
      << "below the tool bar";
  // A button's caption is drawn inside its two-pixel border.
  for (const char* name : {"Button3", "Button4", "Button6", "Button1", "Button7"}) {
    auto* button = dynamic_cast<FBase*>(FindFormComponent(editorForm, name));
    ASSERT_TRUE(button) << name;
    const QString caption = QString::fromStdU16String(button->ShownText);
    EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(caption), button->width() - 4) << caption.toStdString();
  }
  Picture(editorForm, std::string("journey_module_editor_") + (GetParam()[0] == 'f' ? "fr" : "en") + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, ModuleEditorLooks, testing::Values("fr_FR.UTF-8", "C"));

}  // namespace
