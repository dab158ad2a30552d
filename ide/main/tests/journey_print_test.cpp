// A grafcet printed as a person prints it, a program window open behind it: the preview is the
// grafcet's, the title block saved in "Cartouche" is the one the preview and the print use at once, and
// the preview's print takes the pages it shows. Each print-out is a file of its own.
#include <QAbstractButton>
#include <QImage>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <filesystem>

#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/view/ladderview.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"
#include "unit32/projectui/printtextfile.h"
#include "unit32/runvisu/objecttext.h"

namespace {

class PrintJourney : public KalbenchDriver {
 protected:
  // The rows of a page picture that a dark line crosses from margin to margin: the title block's edges.
  static std::vector<int> FullWidthLines(const QImage& page) {
    std::vector<int> rows;
    for (int y = 0; y < page.height(); ++y) {
      int dark = 0;
      for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
      if (dark > page.width() * 7 / 10) rows.push_back(y);
    }
    return rows;
  }
  // The pages of the PDF file that the print wrote (named after the program and the diagram, in any
  // letter case).
  int PrintedPages(const std::string& file) {
    std::string bytes;
    ReadWholeFile(platform::resolvePath(project + "/Prints/" + file), bytes);
    const QString pdf = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return int(pdf.count(QRegularExpression("/Type\\s*/Page(?![a-zA-Z])")));
  }
};

TEST_F(PrintJourney, TheSavedTitleBlockAppliesAtOnceAndThePrintTakesThePagesShown) {
  // One page of drawing, then the page of the steps' actions and the page of the transitions' conditions.
  ASSERT_NO_FATAL_FAILURE(WriteChart("Cycle.Gr7", {"COUNT := 1;", "COUNT > 0", "COUNT := 2;"}));
  Write("Ticker.Pas", "Program Ticker;\r\nUses MVarGlob;\r\nBegin\r\nEnd.\r\n");
  StartKalbench();
  ASSERT_TRUE(OpenFromTree("TICKER"));  // a program window stays open behind the grafcet
  ASSERT_TRUE(OpenFromTree("CYCLE"));
  ASSERT_TRUE(StepUntil([] { return GrafcetWindowActive && CurrentGrafcet; }));

  // "Entête et Pied de Page": the title block moved to the top of the page and saved.
  Choose(26);
  HmiForm* layout = Form("CARTOUCHE");
  ASSERT_TRUE(StepUntil([layout] { return Opened(layout); })) << "the title-block window opens";
  auto* top = qobject_cast<QAbstractButton*>(Widget(layout, "Switch1"));
  ASSERT_TRUE(top);
  ASSERT_FALSE(top->isChecked()) << "the program's default puts the title block at the bottom";
  Click(top);
  ASSERT_TRUE(top->isChecked());
  Click(Widget(layout, "Button5"));
  ASSERT_EQ(Read("Prints/Cartouche.Cfg"), "10\r\n10\r\n20\r\nTop\r\n");

  // The preview, from the main tool bar: the title block stands at the top of its pages.
  Click(CurrentGrafcet, QPoint(40, 20));  // the grafcet's window in front again
  ASSERT_TRUE(StepUntil([] { return GrafcetWindowActive; }));
  // A text preview (of the program behind) would wait for a person: it is closed after a while.
  QTimer::singleShot(3000, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  Click(MainObject("Button35"));
  HmiForm* preview = Form("APERCU");
  ASSERT_TRUE(StepUntil([preview] { return Opened(preview); })) << "the preview opens";
  const QImage first(QString::fromStdString(project + "/Prints/APGraf1.jpg"));
  ASSERT_FALSE(first.isNull());
  const std::vector<int> lines = FullWidthLines(first);
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(lines.back(), first.height() / 3) << "the title block is at the top";
  ASSERT_TRUE(std::filesystem::exists(project + "/Prints/APGraf3.jpg")) << "three pages: drawing, steps, transitions";
  Picture(preview, "journey_print_preview.png");

  // "Imprimer les Pages Visibles": pages 1 and 2; then "next", page 3 alone.
  Click(Widget(preview, "Button1"));
  EXPECT_EQ(PrintedPages("Kalvero - Cycle.Gr7.pdf"), 2);
  Click(Widget(preview, "Button8"));
  Click(Widget(preview, "Button1"));
  EXPECT_EQ(PrintedPages("Kalvero - Cycle.Gr7.pdf"), 1);
}

// The preview's print prints the diagram it shows, though another one came in front meanwhile.
TEST_F(PrintJourney, ThePreviewPrintsTheDiagramItShows) {
  ASSERT_NO_FATAL_FAILURE(WriteRung("Motor.Lad", "COUNT"));
  ASSERT_NO_FATAL_FAILURE(WriteRung("Pump.Lad", "COUNT"));
  StartKalbench();
  ASSERT_TRUE(OpenFromTree("MOTOR"));
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  LadderView* motor = CurrentLadder;
  ASSERT_TRUE(OpenFromTree("PUMP"));
  ASSERT_TRUE(StepUntil([motor] { return LadderWindowActive && CurrentLadder && CurrentLadder != motor; }));
  LadderView* pump = CurrentLadder;

  Click(motor, QPoint(40, 20));  // Motor's window in front, then previewed from the tool bar
  ASSERT_TRUE(StepUntil([motor] { return CurrentLadder == motor; }));
  Click(MainObject("Button35"));
  HmiForm* preview = Form("APERCU");
  ASSERT_TRUE(StepUntil([preview] { return Opened(preview); })) << "the preview opens";

  Click(pump, QPoint(40, 20));  // Pump's window in front, the preview still open beside it
  ASSERT_TRUE(StepUntil([pump] { return CurrentLadder == pump; }));
  Click(Widget(preview, "Button1"));  // "Imprimer les Pages Visibles"
  EXPECT_EQ(PrintedPages("Kalvero - Motor.Lad.pdf"), 1) << "the diagram previewed is printed";
  EXPECT_FALSE(std::filesystem::exists(project + "/Prints/Kalvero - Pump.Lad.pdf")) << "not the one in front";
}

// The title block's "Print data changed" question, answered No when its window closes, is not asked
// again when the environment quits.
TEST_F(PrintJourney, ATitleBlockChangeDeclinedIsNotAskedAgainAtQuit) {
  StartKalbench();
  Choose(26);  // "Entête et Pied de Page"
  HmiForm* layout = Form("CARTOUCHE");
  ASSERT_TRUE(StepUntil([layout] { return Opened(layout); })) << "the title-block window opens";
  Click(Widget(layout, "Switch1"));  // "Haut"
  const QString question = QString::fromStdU16String(TranslateAlways(u"Données d'impression changées"));
  Answer(question, AnswerNo);
  Choose(11, layout);  // its "Quitter"
  ASSERT_TRUE(StepUntil([layout] { return !layout->isVisible(); })) << "the window closes";
  EXPECT_EQ(Asked(question), 1);

  Choose(15);  // "Quitter"
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; })) << "the environment ends";
  EXPECT_EQ(Asked(question), 1) << "asked once";
  EXPECT_FALSE(Exists("Prints/Cartouche.Cfg")) << "nothing saved";
}

// The preview's keys and menu are its own: an Enter typed in the grafcet, the Enter that closes the
// print's box, and the main menu's commands of the same numbers do nothing in it; its own menu does
// nothing in the main window.
TEST_F(PrintJourney, ThePreviewActsOnlyOnItsOwnKeysAndMenu) {
  ASSERT_NO_FATAL_FAILURE(WriteChart("Cycle.Gr7", {"COUNT := 1;", "COUNT > 0", "COUNT := 2;"}));
  StartKalbench();
  ASSERT_TRUE(OpenFromTree("CYCLE"));
  ASSERT_TRUE(StepUntil([] { return GrafcetWindowActive && CurrentGrafcet; }));
  Click(MainObject("Button35"));
  HmiForm* preview = Form("APERCU");
  ASSERT_TRUE(StepUntil([preview] { return Opened(preview); })) << "the preview opens";
  const QString goTo = QString::fromStdU16String(TranslateAlways(u"Aller à la page"));
  auto page = [preview] {
    long double shown = 0;
    WithFormCurrent(preview, [&shown] {
      if (SelectFormObject("Value2")) shown = GetObjectValue();
    });
    return int(shown);
  };
  ASSERT_EQ(page(), 1);

  // Enter in the grafcet, the preview behind the main window.
  Click(CurrentGrafcet, QPoint(40, 20));
  ASSERT_TRUE(StepUntil([] { return GrafcetWindowActive; }));
  Key(Qt::Key_Return);
  Steps(3);
  EXPECT_EQ(Asked(goTo), 0) << "an Enter in the grafcet";

  // The main menu's "Mosaique" (18) is no "Page Suivante" of the preview.
  Choose(18);
  EXPECT_EQ(page(), 1) << "the main menu's command";

  // The preview's print, its box closed with Enter.
  Click(preview, QPoint(preview->width() / 2, preview->height() / 2));
  PressInNextBox("", Qt::Key_Return);
  Click(Widget(preview, "Button1"));
  ASSERT_TRUE(StepUntil([this] { return !BoxButtons.isEmpty(); })) << "the print's box came";
  Steps(3);
  EXPECT_EQ(Asked(goTo), 0) << "the Enter that closed the print's box";

  // The preview's own "Imprimer" (10) is no "Nouveau" of the main window.
  bool newAsked = false;
  clock.onWait = [&newAsked](int) {
    HmiForm* choice = FindFormByName("CHOIXNOUVEAU");
    if (!choice || !choice->isVisible()) return;
    newAsked = true;
    choice->ModalResult = 2;
  };
  PressInNextBox("OK");
  Choose(10, preview);
  clock.onWait = nullptr;
  EXPECT_FALSE(newAsked) << "the preview's menu command";
  EXPECT_TRUE(preview->isVisible());
  EXPECT_EQ(Asked(goTo), 0);

  // No window is left waiting: the main menu opens a window beside the preview, the preview's
  // "Quitter" closes it, and the environment ends at its Quit without printing again.
  Choose(29);  // "Etat Moteur Temps Réel"
  HmiForm* status = Form("StatusMo");
  EXPECT_TRUE(StepUntil([status] { return status->isVisible(); })) << "a window of the main menu opens";
  Choose(11, preview);
  EXPECT_TRUE(StepUntil([preview] { return !preview->isVisible(); })) << "the preview's Quitter closes it";
  const std::string pdf = platform::resolvePath(project + "/Prints/Kalvero - Cycle.Gr7.pdf");
  const auto printed = std::filesystem::last_write_time(pdf);
  Answer("", AnswerNo);
  Choose(15);  // "Quitter"
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; })) << "the environment ends";
  EXPECT_EQ(std::filesystem::last_write_time(pdf), printed) << "nothing printed on the way out";
}

// A program printed from its preview, then a grafcet printed from the tool bar, in a project without a
// title: each print-out is its own file, named after what it prints, and the program's carries the
// project's name as its title.
TEST_F(PrintJourney, EachPrintOutIsNamedAfterWhatItPrintsAndAProgramsCarriesTheProjectTitle) {
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no print server, so the prints are PDF files
  ASSERT_NO_FATAL_FAILURE(WriteChart("Cycle.Gr7", {"COUNT := 1;", "COUNT > 0", "COUNT := 2;"}));
  Write("Ticker.Pas", "Program Ticker;\r\nUses MVarGlob;\r\nBegin\r\nEnd.\r\n");
  StartKalbench();
  SetPromptResponder([](const PromptRequest& r) { return std::optional<PromptAnswer>(PromptAnswer{DefaultMessageBoxButton(r.flags)}); });
  ASSERT_TRUE(OpenFromTree("TICKER"));
  ASSERT_TRUE(StepUntil([] { return ProgramWindowActive; }));

  // The preview of the program, and its "Imprimer".
  QString previewTitle;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* preview = qobject_cast<TextPrintPreview*>(QApplication::activeModalWidget());
    if (!preview || !preview->isVisible()) return;
    poll.stop();
    previewTitle = preview->windowTitle();
    auto* toolBar = preview->findChild<QToolBar*>();
    QAction* print = preview->findChild<QAction*>("Print");
    if (toolBar && print) QTest::mouseClick(toolBar->widgetForAction(print), Qt::LeftButton);
    else preview->reject();
  });
  poll.start(10);
  Click(MainObject("Button35"));  // "Apercu avant Impression"
  poll.stop();
  EXPECT_EQ(previewTitle, "Journey") << "the project's name stands for its title";
  const std::string program = project + "/Prints/Kalvero - Ticker.Pas.pdf";
  ASSERT_TRUE(std::filesystem::exists(program)) << "the program's print-out is named after it";
  const std::string programBytes = Read("Prints/Kalvero - Ticker.Pas.pdf");

  // The grafcet printed from the tool bar leaves the program's print-out as it was.
  ASSERT_TRUE(OpenFromTree("CYCLE"));
  ASSERT_TRUE(StepUntil([] { return GrafcetWindowActive && CurrentGrafcet; }));
  Click(MainObject("Button6"));  // "Impression Fenêtre courante"
  EXPECT_GE(PrintedPages("Kalvero - Cycle.Gr7.pdf"), 1);
  EXPECT_EQ(Read("Prints/Kalvero - Ticker.Pas.pdf"), programBytes);
  std::vector<std::string> printOuts;
  for (const auto& entry : std::filesystem::directory_iterator(project + "/Prints"))
    if (entry.path().extension() == ".pdf") printOuts.push_back(entry.path().filename().string());
  std::sort(printOuts.begin(), printOuts.end());
  EXPECT_EQ(printOuts, (std::vector<std::string>{"Kalvero - Cycle.Gr7.pdf", "Kalvero - Ticker.Pas.pdf"}));
}

}  // namespace
