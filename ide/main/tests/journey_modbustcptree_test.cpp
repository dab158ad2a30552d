// The Modbus TCP set-up inside the environment: a configuration saved from its window writes the unit's
// source, and the project tree lists it as soon as the window closes, the mouse never over the tree.
#include <QTreeWidget>

#include "ide/main/tests/kalbenchdriver.h"

namespace {

class ModbusTcpJourney : public KalbenchDriver {};

TEST_F(ModbusTcpJourney, TheSavedConfigurationsUnitJoinsTheTree) {
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
  ASSERT_TRUE(tree);
  auto listed = [tree] { return !tree->findItems("PCOPENMODBUS", Qt::MatchExactly | Qt::MatchRecursive).empty(); };
  ASSERT_FALSE(listed());

  Answer(QString::fromStdU16String(Translate(u"Chargement Moteur Temps Réel")), AnswerNo);
  HmiForm* window = Form("PopenModbus");
  Choose(46);  // "Paramètrage OpenModbus"
  ASSERT_TRUE(StepUntil([window] { return Opened(window); }));
  Click(Widget(window, "Edit1"));
  Type("127.0.0.1");
  Click(Widget(window, "Button6"));  // "Enregistrer la configuration"
  Click(Widget(window, "Button2"));  // "Quitter"
  EXPECT_FALSE(window->isVisible());
  EXPECT_NE(Read("PCOPENMODBUS.Pas").find("OuvreConnexion('127.0.0.1',502,DSocket);"), std::string::npos);
  EXPECT_TRUE(Exists("PCOPENMODBUS.KPU")) << "compiled without a request";
  EXPECT_TRUE(StepUntil(listed)) << "the tree lists the new source";
}

}  // namespace
