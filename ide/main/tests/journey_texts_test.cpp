// Texts a person reads whole: a long name typed in the live watch page, the underscores of the names in
// the cross-reference list, and a question's buttons in the user's language.
#include <QFontMetrics>
#include <QTreeWidget>
#include <cstdlib>
#include <optional>

#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/grid/tqlgrid.h"

namespace {

class TextsJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " COUNT : Integer=42;\r\n COMMODBUSOK : Boolean;\r\n"; }

  // The lowest pixel row of the item's first column where the text is drawn (dark pixels), from the
  // item's top; -1 when none.
  static int LowestInk(QTreeWidget* list, QTreeWidgetItem* item) {
    const QRect cell = list->visualItemRect(item).intersected(QRect(0, 0, list->columnWidth(0), list->viewport()->height()));
    const QImage shot = list->viewport()->grab(cell).toImage();
    for (int y = shot.height() - 1; y >= 0; --y)
      for (int x = 0; x < shot.width(); ++x)
        if (qGray(shot.pixel(x, y)) < 0x60) return y;
    return -1;
  }
};

TEST_F(TextsJourney, ALongNameShowsWholeInTheWatchPage) {
  StartKalbench();
  Choose(28);  // "Visu dynamique des Variables"
  HmiForm* watch = Form("VisuDyn");
  ASSERT_TRUE(watch && watch->isVisible());
  TQlGrid* grid = FormGrid(watch, "Window3");
  ASSERT_TRUE(grid);
  Type(grid, 0, 1, "COMMODBUSOK");
  Steps(2);
  ASSERT_EQ(CellText(watch, "Window3", 0, 1), u"COMMODBUSOK");
  EXPECT_GE(grid->CellRect(0, 1).width(), QFontMetrics(grid->font()).horizontalAdvance("COMMODBUSOK") + 4)
      << "the name's column holds the whole name";
  Picture(grid, "watch-long-name.png");
}

TEST_F(TextsJourney, CrossReferencesKeepTheUnderscoresOfTheNames) {
  Write("Tick.pas", "PROGRAM Tick;\r\nUSES MVarglob;\r\nBEGIN\r\n  IF BT_100 = 1 THEN COUNT := COUNT + 1;\r\nEND.\r\n");
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(project + "/Tick.pas")) << compiler.errorText;
  ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
  StartKalbench();
  Choose(31);  // "Références Croisées"
  HmiForm* xref = Form("VisuRefCroix");
  ASSERT_TRUE(xref && xref->isVisible());
  Click(Widget(xref, "Button2"));  // "Générer"
  auto* list = qobject_cast<QTreeWidget*>(Widget(xref, "Window3"));
  ASSERT_TRUE(list);
  ASSERT_TRUE(StepUntil([list] { return !list->findItems("BT_100", Qt::MatchExactly).isEmpty(); }));
  Picture(list, "xref-names.png");
  QTreeWidgetItem* underscored = list->findItems("BT_100", Qt::MatchExactly).front();
  QTreeWidgetItem* plain = list->findItems("COUNT", Qt::MatchExactly).value(0);
  ASSERT_TRUE(plain);
  EXPECT_GT(LowestInk(list, underscored), LowestInk(list, plain)) << "the underscore shows below the line of text";
}

// The question's buttons read in the user's language, as every other text: the locale chooses it.
struct BoxLanguage {
  const char* locale;
  QStringList buttons;  // Yes, No, Cancel
};
void PrintTo(const BoxLanguage& language, std::ostream* out) { *out << language.locale; }

class BoxButtonsJourney : public TextsJourney, public testing::WithParamInterface<BoxLanguage> {
 protected:
  void SetUp() override {
    TextsJourney::SetUp();
    if (const char* all = getenv("LC_ALL")) saved_ = all;
    setenv("LC_ALL", GetParam().locale, 1);
    InitDictionaries(ProgramFolder);
  }
  void TearDown() override {
    saved_ ? setenv("LC_ALL", saved_->c_str(), 1) : unsetenv("LC_ALL");
    TextsJourney::TearDown();
  }

 private:
  std::optional<std::string> saved_;
};

TEST_P(BoxButtonsJourney, TheQuestionsButtonsReadInTheUsersLanguage) {
  StartKalbench();
  const std::string before = ProjectFolder;
  const QString cancel = GetParam().buttons.back();
  PressInNextBox(cancel);
  Choose(14);  // "Gestion de Projets": the closing of the project is confirmed first
  QStringList read = BoxButtons, expected = GetParam().buttons;
  read.sort();
  expected.sort();
  EXPECT_EQ(read.join(", ").toStdString(), expected.join(", ").toStdString());
  EXPECT_FALSE(Form("EPROJET")->isVisible()) << cancel.toStdString() << " keeps the project open";
  EXPECT_EQ(ProjectFolder, before);
}

INSTANTIATE_TEST_SUITE_P(Locales, BoxButtonsJourney,
                         testing::Values(BoxLanguage{"fr_FR.UTF-8", {"Oui", "Non", "Annuler"}},
                                         BoxLanguage{"C.UTF-8", {"Yes", "No", "Cancel"}}),
                         [](const testing::TestParamInfo<BoxLanguage>& info) {
                           return info.index == 0 ? std::string("French") : std::string("English");
                         });

}  // namespace
