// The values of the parameter windows chosen from their text lists, every way a person uses such a list,
// in the window opened by a double click on the parameters cell of the slave grid: the arrow clicked,
// the value double-clicked (quickly: the second click comes before the window's next pass), the keys
// (Alt+Down, arrows, Return), and the list left by Escape, by a click on another cell or by Tab. A pick
// writes the item's value into the parameter bytes, which the slave grid shows and the save writes into
// Profiset.DP; leaving the list changes nothing and keeps the window open. Heads of one and of two list
// values, and a module.
#include <QListWidget>

#include "tools/profiset/paramforms.h"
#include "tools/profiset/tests/form/profisetwindow.h"

namespace {

using profiset_test::ProfisetWindow;
using profiset_test::ReadBytes;

enum Gesture { ArrowClick, DoubleClickOnValue, DoubleClickOnArrow, Keys, Escape, OtherCell, Tab };
const char* const GestureNames[] = {"ArrowClick", "DoubleClickOnValue", "DoubleClickOnArrow", "Keys",
                                    "Escape", "OtherCell", "Tab"};

// A value of a row added from a GSD fixture, and the item picked in its list.
struct ListValue {
  const char* name;
  const char* gsd;
  std::vector<int> added;  // the module-list items added, head first
  int slaveRow;            // the slave grid's row whose parameters are opened
  const char* bytes;       // its parameter text before
  int row;                 // the value's row in the parameter window
  std::vector<QString> texts;
  int item;                // the item picked, reached from the value shown by this many Down keys
  int downs;
  const char* after;       // the parameter text after the pick
};

const ListValue Values[] = {
    {"CouplerDiagnose", "COUPLER.GSD", {0}, 1, "$00,$00,$00,$80", 1,
     {"Extended diagnosis disabled", "Extended diagnosis enabled"}, 1, 1, "$01,$00,$00,$80"},
    {"TwoListsAlarm", "TWOLISTS.GSD", {0}, 1, "$00,$00,$00", 1, {"Disabled", "Enabled"}, 1, 1, "$02,$00,$00"},
    {"TwoListsCheck", "TWOLISTS.GSD", {0}, 1, "$00,$00,$00", 2, {"No check", "Wire break", "Short circuit"}, 2, 2,
     "$20,$00,$00"},
    // A value of no text of its table: nothing is highlighted, the first Down goes to the first item.
    {"ModuleSpeed", "MODULAR.GSD", {0, 4}, 2, "$00,$00", 1, {"Slow", "Fast"}, 1, 2, "$03,$E8"},
};

// The parameter text of a record of the saved table: a short string at byte 7 of the record.
std::string SavedParamText(const std::string& table, int row) {
  const size_t at = size_t(row - 1) * 1807 + 7;
  if (table.size() <= at) return "(no record)";
  return table.substr(at + 1, uint8_t(table[at]));
}

class ValueLists : public ProfisetWindow, public testing::WithParamInterface<std::tuple<ListValue, Gesture>> {
 protected:
  void TearDown() override {
    FreeParamForms();
    ProfisetWindow::TearDown();
  }
};

TEST_P(ValueLists, APickWritesTheItemsValueAndLeavingChangesNothing) {
  const auto& [value, gesture] = GetParam();
  Open();
  ASSERT_TRUE(InitParamForms());  // after the main window, as the program loads them
  ChooseGsd(value.gsd);
  for (int item : value.added) AddModule(item);
  TQlGrid* slaves = Grid();
  ASSERT_EQ(Cell(9, value.slaveRow), QString(value.bytes).toStdU16String());
  HmiForm* form = value.slaveRow == 1 ? ParamHeadForm() : ParamModuleForm();
  // The window's grid is made when it first opens.
  auto grid = [form] { return dynamic_cast<TQlGrid*>(FindFormComponent(form, "Window1")); };
  auto* list = dynamic_cast<QListWidget*>(FindFormComponent(form, "ListBox1")->Widget());
  ASSERT_TRUE(list);
  auto texts = [list] {
    std::vector<QString> t;
    for (int i = 0; i < list->count(); ++i) t.push_back(list->item(i)->text());
    return t;
  };
  auto cell = [&] { return grid()->CellRect(2, value.row); };
  auto arrow = [&] { return QPoint(cell().right() - 4, cell().center().y()); };
  Script script;
  // A click through the window at a point found when the click comes.
  auto click = [&script](std::function<std::pair<QWidget*, QPoint>()> where) {
    script.Then([where] {
      const auto [w, at] = where();
      WindowPressStep(w, at)();
    });
    script.Then([where] {
      const auto [w, at] = where();
      WindowReleaseStep(w, at)();
    });
  };
  auto onValue = [&] { return std::pair<QWidget*, QPoint>(grid()->viewport(), cell().center()); };
  auto onArrow = [&] { return std::pair<QWidget*, QPoint>(grid()->viewport(), arrow()); };
  auto onItem = [&] {
    return std::pair<QWidget*, QPoint>(list->viewport(), list->visualItemRect(list->item(value.item)).center());
  };
  auto onName = [&] { return std::pair<QWidget*, QPoint>(grid()->viewport(), grid()->CellRect(1, value.row).center()); };
  auto quickDoubleClick = [&](std::function<std::pair<QWidget*, QPoint>()> where) {
    script.Then([where] {
      const auto [w, at] = where();
      WindowPressStep(w, at, true)();
    });
  };

  std::u16string shown;
  script.Until([form] { return Opened(form); }).Then([&] { shown = grid()->CellText(2, value.row); });
  switch (gesture) {
    case ArrowClick: click(onArrow); break;
    case DoubleClickOnValue: quickDoubleClick(onValue); break;
    case DoubleClickOnArrow: quickDoubleClick(onArrow); break;
    default: click(onValue), script.Key(Qt::Key_Down, Qt::AltModifier);
  }
  script.Until([&] { return list->isVisible() && texts() == value.texts; }).Then([&] {
    const QPoint below = grid()->viewport()->mapTo(list->parentWidget(), cell().bottomLeft()) + QPoint(0, 1);
    EXPECT_EQ(list->geometry().topLeft(), below) << "the value's list drops down below it";
  });
  switch (gesture) {
    case ArrowClick:
    case DoubleClickOnValue:
    case DoubleClickOnArrow: click(onItem); break;
    case Keys:
      for (int i = 0; i < value.downs; ++i) script.Key(Qt::Key_Down);
      script.Key(Qt::Key_Return);
      break;
    default:
      script.Key(Qt::Key_Down);
      if (gesture == Escape) script.Key(Qt::Key_Escape);
      else if (gesture == Tab) script.Key(Qt::Key_Tab);
      else click(onName);
  }
  const bool picked = gesture <= Keys;
  script.Wait(2).Then([&] {
    EXPECT_FALSE(list->isVisible()) << "the list closes";
    EXPECT_TRUE(form->isVisible()) << "the window stays open";
    EXPECT_EQ(grid()->CellText(2, value.row), picked ? value.texts[size_t(value.item)].toStdU16String() : shown);
    if (gesture == Keys || gesture == Escape) {
      EXPECT_TRUE(grid()->hasFocus()) << "the keys go on to the grid";
    }
  });
  click([form] {
    QWidget* close = FindFormComponent(form, "Button1")->Widget();  // Fermer
    return std::pair<QWidget*, QPoint>(close, close->rect().center());
  });
  ASSERT_TRUE(Run(script, [&] { DoubleClick(slaves->viewport(), ParamsCell(value.slaveRow)); }));

  const char* bytes = picked ? value.after : value.bytes;
  EXPECT_EQ(Cell(9, value.slaveRow), QString(bytes).toStdU16String());
  Click("Button6");  // Sauver
  EXPECT_EQ(SavedParamText(ReadBytes(Path("Profiset.DP")), value.slaveRow), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, ValueLists,
    testing::Combine(testing::ValuesIn(Values),
                     testing::Values(ArrowClick, DoubleClickOnValue, DoubleClickOnArrow, Keys, Escape, OtherCell, Tab)),
    [](const testing::TestParamInfo<std::tuple<ListValue, Gesture>>& info) {
      return std::string(std::get<0>(info.param).name) + GestureNames[std::get<1>(info.param)];
    });

}  // namespace
