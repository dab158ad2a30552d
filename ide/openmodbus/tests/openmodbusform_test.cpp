// The Modbus TCP set-up window offscreen on a temporary project: its grid and defaults, the column
// rules, the popup commands, saving and reloading a configuration, and the generated source.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ide/openmodbus/openmodbusform.h"
#include "platform/tests/isolated.h"
#include "unit32/dictionary/tests/englishdictionary.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "tools/shared/tests/toolwindowkit.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printtextfile.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

class OpenModbusWindow : public ToolWindowTest {
 protected:
  OpenModbusWindow() : ToolWindowTest("POPENMODBUS", "Window1") {}
  bool InitWindow() override { return InitOpenModbusForm(); }
  void FreeWindow() override { FreeOpenModbusForm(); }
  HmiForm* Window() override { return OpenModbusForm(); }
  void SetUp() override {
    ToolWindowTest::SetUp();
    std::ofstream(Path("MVarglob.pas"), std::ios::binary)
        << "UNIT MVarglob;\r\nInterface\r\nVAR\r\n  MOTS : Array[0..9] Of Word;\r\nBEGIN\r\nEND.\r\n";
  }
  void SelectGrid() { ASSERT_TRUE(Grid()); }
  std::u16string Field(const char* name) {
    CurrentForm = form;
    SelectFormObject(name);
    return GetObjectText();
  }
  void SetField(const char* name, const std::u16string& text) {
    TypeOver(name, QString::fromStdU16String(text));
    Steps(1);
  }
};

TEST_F(OpenModbusWindow, OpensWithItsGridListsAndDefaults) {
  Open();
  EXPECT_EQ(form->windowTitle(), QStringLiteral(u"Paramètrage OpenModbus - [TCP-IP]"));
  SelectGrid();
  auto* grid = dynamic_cast<TQlGrid*>(CurrentObject);
  ASSERT_TRUE(grid);
  EXPECT_EQ(GridColCount(), 8);
  EXPECT_EQ(GridRowCount(), 400);
  const char16_t* headers[] = {u"", u"Type", u"Adresse", u"Nombre", u"Variables", u"Commande", u"Esclave", u"Commentaires"};
  const int widths[] = {24, 130, 55, 45, 75, 75, 50, 200};
  for (int col = 0; col < 8; ++col) {
    EXPECT_EQ(Cell(col, 0), headers[col]);
    EXPECT_EQ(grid->ColWidth(col), widths[col]) << col;
  }
  EXPECT_EQ(grid->RowHeight(399), 17);
  EXPECT_EQ(Cell(0, 1), u"1");
  EXPECT_EQ(Cell(0, 399), u"399");
  EXPECT_EQ(grid->KindOf(1, 5), CellKind::Control);
  EXPECT_EQ(grid->KindOf(6, 399), CellKind::Control);
  EXPECT_EQ(grid->KindOf(2, 5), CellKind::None);
  EXPECT_EQ(Field("Edit2"), u"502");
  EXPECT_EQ(Field("Edit3"), u"30");
  CurrentForm = form;
  SelectFormObject("ListBox1");
  EXPECT_EQ(GetObjectItemCount(), 10);
  EXPECT_EQ(GetObjectItemText(4), u"Lecture/Ecriture Bits");
  EXPECT_FALSE(IsObjectVisible());
  SelectFormObject("ListBox2");
  EXPECT_EQ(GetObjectItemCount(), 255);
  EXPECT_EQ(GetObjectItemText(254), u"255");
  SelectFormObject("Combo1");
  EXPECT_EQ(GetComboText(), u"PCOPENMODBUS");

  // Emptied fields show their defaults again on the next cycle.
  SetField("Edit2", u"");
  EXPECT_EQ(Field("Edit2"), u"502");
  SetField("Edit3", u"");
  EXPECT_EQ(Field("Edit3"), u"30");

  Pick(1, 1, u"Lecture Mots");
  QImage shot = form->grab().toImage();
  shot.save(QString(SCREENSHOT_DIR) + "/popenmodbus.png");
  // The header row is drawn: dark text pixels on the fixed row above the first cell of column 1.
  const QRect header = grid->CellRect(1, 0).translated(grid->viewport()->mapTo(form, QPoint(0, 0)));
  int dark = 0;
  for (int y = header.top(); y <= header.bottom(); ++y)
    for (int x = header.left(); x <= header.right(); ++x) dark += shot.pixelColor(x, y).lightness() < 80;
  EXPECT_GT(dark, 10);
}

// A comment typed into as soon as it is clicked from the Type column keeps every key; the Type column
// typed into as soon as it is clicked takes none (its value comes from its list).
TEST_F(OpenModbusWindow, ACellTypedAsSoonAsClickedFollowsItsOwnRule) {
  Open();
  ExpectTypedAsSoonAsClicked(7, 1, 1, u"pompe");
}

// Numbers beyond their column's bounds are bounded in the cell, and the correction is said with its row,
// as a correction.
TEST_F(OpenModbusWindow, ColumnRulesBoundNumbersAndCopyTheComment) {
  Open();
  struct Case {
    int col;
    const char16_t *typed, *kept;
    const char* said;  // nullptr: nothing to say
  } cases[] = {{3, u"300", u"255", "ligne 3, nombre \"300\" : de 0 à 255, corrigé en 255"},
               {3, u"-5", u"0", "ligne 3, nombre \"-5\" : de 0 à 255, corrigé en 0"},
               {3, u"255", u"255", nullptr},
               {3, u"0", u"0", nullptr},
               {3, u"12", u"12", nullptr},
               {3, u"x2", u"0", "ligne 3, nombre \"x2\" : pas un nombre, corrigé en 0"},
               {2, u"-5", u"0", "ligne 3, adresse \"-5\" : de 0 à 65535, corrigé en 0"},
               {2, u"abc", u"0", "ligne 3, adresse \"abc\" : pas un nombre, corrigé en 0"},
               {2, u"", u"0", "ligne 3, adresse \"\" : pas un nombre, corrigé en 0"},
               {2, u"70000", u"70000", nullptr}};
  for (const Case& c : cases) {
    ClearPromptLog();
    Type(c.col, 3, c.typed);
    const std::string typed = QString::fromStdU16String(c.typed).toStdString();
    EXPECT_EQ(Cell(c.col, 3), c.kept) << c.col << " " << typed;
    if (!c.said) {
      EXPECT_TRUE(PromptLog().empty()) << typed;
    } else {
      ASSERT_EQ(PromptLog().size(), 1u) << typed;
      EXPECT_EQ(PromptLog()[0].kind, PromptKind::Notice) << "said without holding the next click back";
      EXPECT_EQ(PromptLog()[0].caption.toStdString(), "Valeur corrigée");
      EXPECT_EQ(PromptLog()[0].text.toStdString(), c.said);
    }
  }
  ClearPromptLog();
  Type(7, 1, u"pompe");
  Pick(6, 2, u"3");
  EXPECT_EQ(Cell(7, 2), u"pompe");
  Type(7, 3, u"vanne");
  Pick(6, 4, u"3");
  EXPECT_EQ(Cell(7, 4), u"vanne");
  Pick(6, 3, u"2");
  EXPECT_EQ(Cell(7, 3), u"vanne") << "a comment of its own stays";
}

// Typing goes into every column but the two drop-down ones, whose values are picked from their
// lists with the mouse or the keys.
TEST_F(OpenModbusWindow, OnlyTheDropDownColumnsRefuseTyping) {
  Open();
  for (int col : {1, 6}) {
    Focus(col, 1);
    Type("7");
    EXPECT_FALSE(Grid()->EditorShown()) << col;
    EXPECT_EQ(Cell(col, 1), u"") << col;
  }
  for (int col : {2, 3, 4, 5, 7}) {
    Focus(col, 1);
    Type("7");
    Key(Qt::Key_Return);
    EXPECT_EQ(Cell(col, 1), u"7") << col;
  }
  Pick(1, 1, u"Ecriture 1 Mot");  // clicked in the list
  Pick(6, 1, u"200");             // reached with the keys
  EXPECT_EQ(Cell(1, 1), u"Ecriture 1 Mot");
  EXPECT_EQ(Cell(6, 1), u"200");
  EXPECT_EQ(QApplication::focusWidget(), Grid()) << "the keys go on to the grid";
}

// The Type list drops down tall enough to show every type, whatever height the form gives it.
TEST_F(OpenModbusWindow, TheTypeListShowsItsItems) {
  Open();
  Focus(1, 1);
  const QRect cell = Grid()->CellRect(1, 1);
  DoubleClick(Grid()->viewport(), QPoint(cell.right() - 6, cell.center().y()));
  auto* list = qobject_cast<QListWidget*>(Grid()->DroppedControl.data());
  ASSERT_TRUE(list && list->isVisible());
  ASSERT_EQ(list->count(), 10);
  for (int i = 0; i < list->count(); ++i)
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i)))) << list->item(i)->text().toStdString();
  Picture(form, "POPENMODBUS-types.png");
  Key(Qt::Key_Escape);
}

// The window shown modally by its name; Quitter ends it.
TEST_F(OpenModbusWindow, ShownModallyByItsNameItClosesOnQuitter) {
  ASSERT_TRUE(InitOpenModbusForm());
  form = OpenModbusForm();
  bool shown = false;
  Run(Script().Then([&] { shown = form->isVisible(); }).Click(FindFormComponent(form, "Button2")->Widget()),
      [] { ShowFormModal("PopenModbus"); });
  EXPECT_TRUE(shown);
  EXPECT_FALSE(form->isVisible());
}

// The Delete key empties the focused cell, a number cell too: a change that the title marks and that
// Quitter offers to save.
TEST_F(OpenModbusWindow, DeleteEmptiesTheFocusedCellAsAChange) {
  Open();
  SetField("Edit1", u"10.1.2.3");
  Type(4, 2, u"MOTS");
  Type(2, 2, u"100");
  Click("Button6");  // saved: nothing changed any more
  ClearPromptLog();
  EXPECT_FALSE(form->isWindowModified());
  for (int col : {4, 2}) {
    Focus(col, 2);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Cell(col, 2), u"") << col;
  }
  EXPECT_TRUE(form->isWindowModified());
  QueuePromptAnswer({AnswerNo});
  Click("Button2");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].text, QStringLiteral(u"Voulez vous sauvegarder la Grille ?"));
}

TEST_F(OpenModbusWindow, PopupCommandsCopyPasteUndoAndErase) {
  Open();
  Pick(1, 1, u"Lecture Mots");
  Type(2, 1, u"10");
  Type(4, 1, u"MOTS");
  Type(4, 3, u"AUTRE");
  ASSERT_TRUE(Item("Coller La Ligne"));
  EXPECT_FALSE(Item("Coller La Ligne")->isEnabled()) << "nothing copied yet";
  EXPECT_FALSE(Item("Annuler")->isEnabled());
  Focus(2, 1);
  Command("Copier La Ligne");
  Focus(2, 3);
  Command("Coller La Ligne");
  EXPECT_EQ(Cell(1, 3), u"Lecture Mots");
  EXPECT_EQ(Cell(4, 3), u"MOTS");
  EXPECT_EQ(Cell(0, 3), u"3");
  Command("Annuler");
  EXPECT_EQ(Cell(1, 3), u"");
  EXPECT_EQ(Cell(4, 3), u"AUTRE");
  Focus(4, 1);
  EXPECT_FALSE(Item("Annuler")->isEnabled()) << "undone once";
  Command("Effacer La Ligne");
  EXPECT_EQ(Cell(1, 1), u"");
  EXPECT_EQ(Cell(2, 1), u"");
  Command("Annuler");
  EXPECT_EQ(Cell(2, 1), u"10");

  // A new configuration empties the grid once confirmed.
  QueuePromptAnswer({AnswerNo});
  Click("Button7");
  EXPECT_EQ(Cell(2, 1), u"10");
  QueuePromptAnswer({AnswerYes});
  Click("Button7");
  EXPECT_EQ(Cell(2, 1), u"");
  EXPECT_EQ(Cell(4, 3), u"");
  EXPECT_EQ(Cell(0, 3), u"3");
  EXPECT_EQ(PromptLog().back().text, QStringLiteral(u"Confirmez l'effacement ?"));
}

// A table without a row of a known type: its unit is written and compiled without a request, which the
// save says.
TEST_F(OpenModbusWindow, SavesReloadsAndCompilesAnUntypedTable) {
  Open();
  SetField("Edit1", u"10.1.2.3");
  SetField("Edit2", u"1502");
  SetField("Edit3", u"40");
  Type(2, 2, u"100");
  Type(7, 2, u"note");
  Click("Button6");
  const std::string tcp = File("PCOPENMODBUS.TCP");
  EXPECT_EQ(std::count(tcp.begin(), tcp.end(), '\n'), 3194);
  EXPECT_EQ(tcp.substr(0, 33), "10.1.2.3\r\n1502\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n2\r\n");
  EXPECT_EQ(File("PCOPENMODBUS.TCK"), "40\r\n");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption.toStdString(), "Driver sans requête");
  EXPECT_EQ(PromptLog()[0].text.toStdString(), "PCOPENMODBUS.TCP sauvegardé\nAucune ligne de la table n'a de type : "
                                               "PCOPENMODBUS.KPU est compilé sans requête et n'échange rien");
  EXPECT_NE(File("PCOPENMODBUS.Pas").find("OuvreConnexion('10.1.2.3',1502,DSocket);"), std::string::npos);
  EXPECT_TRUE(QFile::exists(project.filePath("PCOPENMODBUS.KPU")));

  // A change dropped with No at the close box: reopened, the saved configuration comes back; a change
  // then asks to be saved on quitting.
  Type(2, 2, u"5");
  QueuePromptAnswer({AnswerNo});
  form->close();
  EXPECT_EQ(PromptLog().back().text, QStringLiteral(u"Voulez vous sauvegarder la Grille ?"));
  Steps(1);
  Open();
  EXPECT_EQ(Cell(2, 2), u"100");
  EXPECT_EQ(Cell(7, 2), u"note");
  EXPECT_EQ(Field("Edit1"), u"10.1.2.3");
  EXPECT_EQ(Field("Edit3"), u"40");
  const size_t prompts = PromptLog().size();
  Click("Button2");
  EXPECT_EQ(PromptLog().size(), prompts) << "nothing changed since the load";
  Open();
  Type(3, 2, u"4");
  QueuePromptAnswer({AnswerNo});
  Click("Button2");
  ASSERT_EQ(PromptLog().size(), prompts + 1);
  EXPECT_EQ(PromptLog().back().text, QStringLiteral(u"Voulez vous sauvegarder la Grille ?"));
  EXPECT_FALSE(form->isVisible());
}

// Another configuration chosen saves the one shown first, unless its unit would refuse it: then the
// refusal is said, the file keeps what it held and the window stays on the configuration it shows.
TEST_F(OpenModbusWindow, ARefusedConfigurationIsNotSavedOnTheWayToAnother) {
  std::ofstream(Path("AAA.TCP"), std::ios::binary) << "10.0.0.1\r\n502\r\n";
  std::ofstream(Path("ZZZ.TCP"), std::ios::binary) << "10.0.0.2\r\n502\r\n";
  Open();
  ASSERT_EQ(Field("Edit1"), u"10.0.0.1");
  SetField("Edit1", u"999.1.1");
  Choose("Combo1", "ZZZ");
  Steps(2);
  ASSERT_FALSE(PromptLog().empty());
  EXPECT_NE(PromptLog().back().text.indexOf("999.1.1"), -1) << PromptLog().back().text.toStdString();
  EXPECT_EQ(File("AAA.TCP").substr(0, 10), "10.0.0.1\r\n");
  EXPECT_EQ(ComboText("Combo1"), u"AAA");
  EXPECT_EQ(Field("Edit1"), u"999.1.1");

  SetField("Edit1", u"10.0.0.9");
  Choose("Combo1", "ZZZ");
  Steps(2);
  EXPECT_EQ(File("AAA.TCP").substr(0, 10), "10.0.0.9\r\n");
  EXPECT_EQ(Field("Edit1"), u"10.0.0.2");
}

// A save that leaves rows out says what it saved and compiled, and names those rows, under a caption
// that says they were refused.
TEST_F(OpenModbusWindow, ASaveThatLeavesRowsOutSaysSoInItsCaption) {
  Open();
  SetField("Edit1", u"10.1.2.3");
  FillRow(1, {u"Lecture Mots", u"100", u"2", u"MOTS", u"", u"1"});
  FillRow(2, {u"Lecture Mots", u"200", u"300", u"MOTS", u"", u"1"});  // 300 kept as 255, beyond what one read may ask
  ClearPromptLog();
  Click("Button6");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption.toStdString(), "Lignes refusées");
  EXPECT_EQ(PromptLog()[0].text.toStdString(), "PCOPENMODBUS.TCP sauvegardé\nPCOPENMODBUS.KPU compilé avec 1 requête(s)\n"
                                               "ligne 2, nombre \"255\" : de 1 à 125");
  EXPECT_TRUE(QFile::exists(project.filePath("PCOPENMODBUS.KPU")));
}

// A save over files that another writer changed since the window read them asks first: No keeps that
// writer's files, Yes writes the window's configuration over them.
TEST_F(OpenModbusWindow, ASaveOverFilesAnotherWriterChangedAsksFirst) {
  Open();
  SetField("Edit1", u"10.1.2.3");
  Type(7, 1, u"mine");
  const std::string theirs = "10.9.9.9\r\n502\r\n";
  std::ofstream(Path("PCOPENMODBUS.TCP"), std::ios::binary) << theirs;
  Answer("Fichier modifié", AnswerNo);
  ClearPromptLog();
  Click("Button6");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].text.toStdString(),
            "PCOPENMODBUS.TCP a été modifié par un autre programme depuis son chargement.\n"
            "L'écraser avec la configuration de cette fenêtre ?");
  EXPECT_EQ(File("PCOPENMODBUS.TCP"), theirs);
  EXPECT_FALSE(QFile::exists(project.filePath("PCOPENMODBUS.Pas"))) << "nothing generated";
  EXPECT_TRUE(form->isWindowModified());

  Answer("Fichier modifié", AnswerYes);
  Click("Button6");
  EXPECT_EQ(File("PCOPENMODBUS.TCP").substr(0, 10), "10.1.2.3\r\n");
  ClearPromptLog();
  Type(7, 2, u"more");
  Click("Button6");
  EXPECT_EQ(Asked("Fichier modifié"), 0) << "its own save is no other writer's";
}

// The types are saved as shown: a configuration saved under French opens in English.
TEST_F(OpenModbusWindow, AFileSavedUnderAnotherLanguageShowsItsTypesInTheUsersOne) {
  std::ofstream(Path("PCOPENMODBUS.TCP"), std::ios::binary)
      << "10.1.2.3\r\n502\r\nLecture Mots\r\n100\r\n1\r\nMOTS\r\n\r\n1\r\n\r\n2\r\n";
  const EnglishDictionary english{{u"Lecture Mots", u"Read Words"}};
  Open();
  EXPECT_EQ(Cell(1, 1), u"Read Words");
  EXPECT_EQ(Cell(4, 1), u"MOTS");
}

// Pixels of a colour (not white, grey nor black): the printed request table is no Pascal source, so its
// words and numbers show in black.
int ColouredPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40;
    }
  return n;
}

// Printing lists the rows that have a type, four lines each, from a temporary file that does not stay;
// the preview shows them in black.
TEST_F(OpenModbusWindow, PrintingListsTheTypedRows) {
  QDir(project.path()).mkdir("tmp");
  const char* savedTmp = std::getenv("TMPDIR");
  const std::string saved = savedTmp ? savedTmp : "";
  setenv("TMPDIR", project.filePath("tmp").toLocal8Bit().constData(), 1);
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no printer: printing writes a PDF
  Open();
  Pick(1, 2, u"Lecture Mots");
  Type(2, 2, u"100");
  Type(3, 2, u"10");
  Type(4, 2, u"MOTS");
  Pick(6, 2, u"1");
  Type(7, 2, u"mesures");
  Type(7, 3, u"sans type");
  std::string printed;
  int coloured = -1;
  // The preview is a dialog of its own, opened by the click's release: it is printed once it shows.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* preview = qobject_cast<TextPrintPreview*>(QApplication::activeModalWidget());
    if (!preview) return;
    poll.stop();
    const QStringList files = QDir(project.filePath("tmp")).entryList(QDir::Files);
    if (files.size() == 1) printed = File("tmp/" + files[0].toStdString());
    preview->resize(900, 1200);
    QApplication::processEvents();
    const QImage shot = preview->grab().toImage();
    shot.save(QString(SCREENSHOT_DIR) + "/openmodbus_print.png");
    coloured = ColouredPixels(shot);
    preview->Print();
  });
  poll.start(10);
  Click("Button3");
  EXPECT_EQ(printed,
            "Type:Lecture Mots\r\nAdresse:100 Nombre:10 Variables:MOTS Commande: Esclave:1\r\nCommentaires:mesures\r\n\r\n");
  EXPECT_EQ(coloured, 0) << "see openmodbus_print.png";
  EXPECT_TRUE(QFile::exists(project.filePath(QStringLiteral(u"Prints/Kalvero - Paramétrage OpenModbus.pdf"))));
  EXPECT_TRUE(QDir(project.filePath("tmp")).isEmpty());
  if (saved.empty()) unsetenv("TMPDIR");
  else setenv("TMPDIR", saved.c_str(), 1);
}

}  // namespace
