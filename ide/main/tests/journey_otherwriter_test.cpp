// The environment's Modbus set-ups beside another writer of their files (the Serlink program, another
// environment): shown again, a window shows what that writer saved, and its save keeps that work; the
// driver a window compiled is offered, named, once that window closes, and only after such a save; a
// save of a table without a typed row or a request says that its driver is compiled without a request,
// and offers it.
#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/dictionary/traduit.h"

namespace {

class OtherWriter : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " COUNT : Integer=42;\r\n MOTS : Array[0..9] Of Word;\r\n"; }
  static QString Shown(const char16_t* french) { return QString::fromStdU16String(Translate(french)); }
  void Quit(HmiForm* window) {
    Click(Widget(window, "Button2"));
    ASSERT_TRUE(StepUntil([window] { return !window->isVisible(); }));
    Steps(3);
  }
};

// Serlink run alone saves a row and its comment while the environment's window, opened once, is closed:
// shown again, the window shows them, and OK keeps them and generates the driver from them.
TEST_F(OtherWriter, TheSerialSetupShownAgainShowsWhatSerlinkSaved) {
  StartKalbench();
  HmiForm* window = OpenFromMenu(35, "SERLINK");
  ASSERT_TRUE(window);
  ASSERT_NO_FATAL_FAILURE(Quit(window));
  Write("Serlink.Cfg", "115200\r\nCom1\r\nSans\r\n1\r\nLecture Mot\r\n100\r\n2\r\nMOTS[1]\r\n\r\n1\r\npompe\r\n");

  ClearPromptLog();
  window = OpenFromMenu(35, "SERLINK");
  EXPECT_EQ(CellText(window, "Window1", 1, 1), Shown(u"Lecture Mot").toStdU16String());
  EXPECT_EQ(CellText(window, "Window1", 7, 1), u"pompe");
  EXPECT_EQ(Asked(Shown(u"Fichier modifié")), 0) << "nothing unsaved: read without a question";
  Click(Widget(window, "Button1"));  // OK
  ASSERT_TRUE(StepUntil([window] { return !window->isVisible(); }));
  EXPECT_NE(Read("Serlink.Cfg").find("\r\npompe\r\n"), std::string::npos);
  EXPECT_NE(Read("PCMODBUS.Pas").find("ExecD(1,0,3,100,2,MOTS[1],1,1,StatusModbus[1])"), std::string::npos)
      << Read("PCMODBUS.Pas");
  EXPECT_TRUE(Exists("PCMODBUS.KPU"));
}

// The Modbus TCP set-up shown again shows the configuration another writer saved. Its driver is offered,
// by its name, when the window closes after a save compiled it; closed after No to saving, the window
// offers nothing.
TEST_F(OtherWriter, TheTcpSetupShowsWhatAnotherWriterSavedAndOffersItsDriverAfterASave) {
  StartKalbench();
  Answer(Shown(u"Modifications"), AnswerNo);
  HmiForm* window = OpenFromMenu(46, "POPENMODBUS");
  ASSERT_TRUE(window);
  ASSERT_NO_FATAL_FAILURE(Quit(window));
  Write("PCOPENMODBUS.TCP", "127.0.0.1\r\n502\r\nLecture Mots\r\n100\r\n2\r\nMOTS\r\n\r\n1\r\npompe\r\n2\r\n");

  window = OpenFromMenu(46, "POPENMODBUS");
  EXPECT_EQ(CellText(window, "Window1", 1, 1), Shown(u"Lecture Mots").toStdU16String());
  EXPECT_EQ(CellText(window, "Window1", 7, 1), u"pompe");
  Click(Widget(window, "Button6"));
  ASSERT_TRUE(Exists("PCOPENMODBUS.KPU")) << "compiled";
  ClearPromptLog();
  ASSERT_NO_FATAL_FAILURE(Quit(window));
  const QString offer = Shown(u"Chargement Moteur Temps Réel");
  ASSERT_EQ(Asked(offer), 1) << "the driver saved is offered";
  for (const PromptRequest& r : PromptLog()) {
    if (r.caption != offer) continue;
    EXPECT_EQ(r.text.toStdString(), TranslateFilled("Voulez vous charger le Driver Modbus TCP %1 Maintenant", {"PCOPENMODBUS"}));
  }

  window = OpenFromMenu(46, "POPENMODBUS");
  TypeOver(Widget(window, "Edit1"), "127.0.0.2");
  ClearPromptLog();
  ASSERT_NO_FATAL_FAILURE(Quit(window));
  EXPECT_EQ(Asked(Shown(u"Modifications")), 1);
  EXPECT_EQ(Asked(offer), 0) << "nothing saved: no driver to offer";
}

// The type of the only typed row deleted and the table saved again: the save says that the driver is
// compiled without a request, and closing the window offers it; loaded, it takes the place of the one
// that read, without a load error.
TEST_F(OtherWriter, ATcpSaveWithoutATypedRowCompilesADriverThatExchangesNothing) {
  StartKalbench();
  const QString offer = Shown(u"Chargement Moteur Temps Réel");
  Answer(offer, AnswerYes);
  Write("PCOPENMODBUS.TCP", "127.0.0.1\r\n502\r\nLecture Mots\r\n100\r\n2\r\nMOTS\r\n\r\n1\r\npompe\r\n2\r\n");
  HmiForm* window = OpenFromMenu(46, "POPENMODBUS");
  ASSERT_TRUE(window);
  Click(Widget(window, "Button6"));
  ASSERT_NO_FATAL_FAILURE(Quit(window));
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("PCOPENMODBUS"); })) << "the driver of the table loaded";
  const std::string compiled = Read("PCOPENMODBUS.KPU");

  window = OpenFromMenu(46, "POPENMODBUS");
  ClickCell(FormGrid(window, "Window1"), 1, 1);
  Key(Qt::Key_Delete);
  ASSERT_EQ(CellText(window, "Window1", 1, 1), u"");
  ClearPromptLog();
  Click(Widget(window, "Button6"));
  ASSERT_EQ(Asked(Shown(u"Driver sans requête")), 1);
  EXPECT_EQ(PromptLog().back().text.toStdString(),
            TranslateFilled("%1.TCP sauvegardé", {"PCOPENMODBUS"}) + "\n" +
                TranslateFilled("Aucune ligne de la table n'a de type : %1.KPU est compilé sans requête et n'échange rien",
                                {"PCOPENMODBUS"}));
  EXPECT_EQ(Read("PCOPENMODBUS.TCP").find("Lecture Mots"), std::string::npos) << "the table saved as shown";
  EXPECT_EQ(Read("PCOPENMODBUS.Pas").find("LectureMotsInterne"), std::string::npos) << "the source without a request";
  EXPECT_NE(Read("PCOPENMODBUS.KPU"), compiled) << "compiled again";
  ASSERT_NO_FATAL_FAILURE(Quit(window));
  EXPECT_EQ(Asked(offer), 1) << "the driver compiled is offered";
  EXPECT_EQ(GetLoadError(), "");
  EXPECT_TRUE(IsProgramLoaded("PCOPENMODBUS"));
}

// The cells of the serial set-up's only request deleted and the table saved again: the save says that
// the driver is compiled without a request, and closing the window offers it; loaded, it takes the place
// of the one that ran, without a load error.
TEST_F(OtherWriter, ASerialSaveWithoutARequestCompilesADriverThatExchangesNothing) {
  ASSERT_NO_FATAL_FAILURE(QuietCom1());
  StartKalbench();
  const QString offer = Shown(u"Chargement Moteur Temps Réel");
  Answer(offer, AnswerYes);
  Write("Serlink.Cfg", "115200\r\nCom1\r\nSans\r\n1\r\n" + Shown(u"Lecture Mot").toStdString() +
                           "\r\n100\r\n2\r\nMOTS[1]\r\n\r\n1\r\npompe\r\n");
  HmiForm* window = OpenFromMenu(35, "SERLINK");
  ASSERT_TRUE(window);
  Click(Widget(window, "Button6"));
  ASSERT_NO_FATAL_FAILURE(Quit(window));
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("PCMODBUS"); })) << "the driver of the table loaded";
  const std::string compiled = Read("PCMODBUS.KPU");

  window = OpenFromMenu(35, "SERLINK");
  for (const int col : {1, 2, 3, 4, 6}) {
    ClickCell(FormGrid(window, "Window1"), col, 1);
    Key(Qt::Key_Delete);
  }
  ASSERT_EQ(CellText(window, "Window1", 6, 1), u"");
  ClearPromptLog();
  Click(Widget(window, "Button6"));
  ASSERT_EQ(Asked(Shown(u"Driver sans requête")), 1);
  EXPECT_EQ(PromptLog().back().text.toStdString(),
            TranslateUtf8("Serlink.Cfg sauvegardé") + "\n" +
                TranslateFilled("Aucune requête valide : %1.KPU est compilé sans requête, n'ouvre pas %2 et n'échange rien",
                                {"PCMODBUS", "Com1"}));
  EXPECT_EQ(Read("PCMODBUS.Pas").find("OpenCom"), std::string::npos) << "the source without a request";
  EXPECT_NE(Read("PCMODBUS.KPU"), compiled) << "compiled again";
  ASSERT_NO_FATAL_FAILURE(Quit(window));
  EXPECT_EQ(Asked(offer), 1) << "the driver compiled is offered";
  EXPECT_EQ(GetLoadError(), "");
  EXPECT_TRUE(IsProgramLoaded("PCMODBUS"));
}

}  // namespace
