// A program's period set in the run-time status window, then the program compiled again by
// Utilitaires › Build: the unit written again keeps that period for the run-time's next load.
#include <QListWidget>

#include "ide/main/tests/kalbenchdriver.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/project/kpuwalk.h"

namespace {

class BuildPeriodJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " COUNT : Integer;\r\n"; }

  static TQlGrid* TaskGrid(HmiForm* status) { return dynamic_cast<TQlGrid*>(FindFormComponent(status, "Window1")); }
  static int RowOf(TQlGrid* grid, const std::string& program) {
    for (int row = 1; row < grid->RowCount(); ++row)
      if (platform::wideToUtf8(grid->CellText(2, row)) == program) return row;
    return -1;
  }
  // The item's place in the list of that name of the form.
  static QPoint Item(HmiForm* form, const char* list, const QString& text, QListWidget** widget) {
    *widget = qobject_cast<QListWidget*>(Widget(form, list));
    EXPECT_TRUE(*widget) << list;
    if (!*widget) return {};
    const QList<QListWidgetItem*> found = (*widget)->findItems(text, Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1) << text.toStdString();
    return found.empty() ? QPoint() : (*widget)->visualItemRect(found.front()).center();
  }
};

TEST_F(BuildPeriodJourney, TheBuildWindowKeepsThePeriodSetInTheStatusWindow) {
  Write("Pompe.pas", "PROGRAM Pompe;\r\nUSES MVarglob;\r\nBEGIN\r\n  COUNT := COUNT + 1;\r\nEND.\r\n");
  StartKalbench();
  // The program compiled and loaded from its window.
  ASSERT_TRUE(OpenFromTree("POMPE"));
  ASSERT_TRUE(StepUntil([] { return ProgramWindowActive; }));
  Click(MainObject("Button38"));  // "Compiler et Charger dans Moteur Temps Réel"
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("POMPE"); })) << "the run-time runs the program";

  // Its period set to 50 ms in the status window.
  HmiForm* status = OpenFromMenu(29, "StatusMo");  // "Etat Moteur Temps Réel"
  ASSERT_TRUE(status);
  TQlGrid* tasks = TaskGrid(status);
  ASSERT_TRUE(tasks);
  ASSERT_TRUE(StepUntil([&] { return RowOf(tasks, "POMPE") > 0; })) << "the status window lists the program";
  TypeIntoCell(tasks, 1, RowOf(tasks, "POMPE"), "50");
  const std::string unit = platform::resolvePath(project + "/Pompe.KPU");
  ASSERT_EQ(ReadKpuPeriod(unit), 50);

  // Utilitaires › Build: the project's sources, the program chosen, "Compilation".
  HmiForm* builder = OpenFromMenu(36, "Builder");
  ASSERT_TRUE(builder);
  Click(Widget(builder, "Switch2"));
  QListWidget* sources = nullptr;
  const QPoint pompe = Item(builder, "ListBox1", "Pompe.pas", &sources);
  ASSERT_TRUE(sources);
  auto* chosen = qobject_cast<QListWidget*>(Widget(builder, "ListBox2"));
  ASSERT_TRUE(chosen);
  Drag(sources->viewport(), pompe, chosen->viewport(), chosen->viewport()->rect().center());
  ASSERT_EQ(chosen->count(), 1);
  Click(Widget(builder, "Button1"));
  auto* results = qobject_cast<QListWidget*>(Widget(builder, "ListBox3"));
  ASSERT_TRUE(results && results->count() == 1);
  EXPECT_EQ(results->item(0)->text(), "Pompe.pas   Compilation OK");

  EXPECT_EQ(ReadKpuPeriod(unit), 50) << "the unit written again keeps its period: the run-time's next load runs it at 50";
}

}  // namespace
