// The help pages shipped in the program folder, in every language folder: the contents list exactly
// these pages, and each one opens from a click in the contents with real content: several blocks of
// text that name the window's own captions as the user sees them in that language, and links that lead
// to pages that exist.
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>

#include "ide/help/tests/helpwindow.h"

namespace {

// The title is written without the outline's tab, since clicks look it up by node text; the
// contents test adds the tab itself.
struct Page {
  QString title;
  std::vector<QString> captions;  // as the window shows them in the folder's language
};

// Chapter titles are in lower case, as top-level entries are listed, and pages stand in the order
// the outline must show.
struct Chapter {
  QString title;
  std::vector<Page> pages;
};

// The folder name also ends the test's name and goes into the picture's file name, so it must be
// unique and hold only characters a test name accepts.
struct Language {
  std::string folder;
  std::vector<Chapter> chapters;
};

// Captions are matched character for character, so the blanks around " Language " and the trailing
// dots count. This list must stay above Languages, which copies it during start-up in order of
// definition.
const std::vector<Chapter> English = {
    {"editors",
     {{"Dictionary", {"Text Translation", "Alt+<Del> = Delete the current row..", "Not Found........", "Find",
                      "Do you want to save the changes?", "Unicode"}},
      {"Grafcet", {"Initial Step", "First row only", "Transition or Divergence", "Reset Grafcet",
                   "Confirm resetting the grafcet", "Grafcet file not recognised..", "Save GRAFCET"}},
      {"Ladder", {"Normally Open Contact", "Insert Column <Ctrl+Ins>", "Compilation Error", "Overwrite this file?",
                  "Ladder file not recognised..", "Do you want to save?", "LADDER save"}},
      {"Programs", {"Programs", "New Program", "Error", "Loaded Libraries", "Programs:", "Program stopped",
                    "F8 : Step by step", "Loading into the Run-time"}}}},
    {"getting started",
     {{"Language", {"Language", " Language ", "English", "Other", "Utilities"}},
      {"Welcome", {"CYCLOR.EXE not found", "Files", "System Library", "New Program",
                   "Do you want to stop the run-time?", "Current Project Not Valid"}}}},
};

const Language Languages[] = {
    {"HELPFR",
     {{"demarrage",
       {{"Bienvenue", {"CYCLOR.EXE non trouvé", "Fichiers", "Librairie Système", "Nouveau Programme",
                       "Voulez vous arrêter le Moteur Temps Réel", "Projet en Cours Non Valide"}},
        {"Langue", {"Choix Langue", " Choix Langue ", "Anglais", "Autre", "Utilitaires"}}}},
      {"editeurs",
       {{"Dictionnaire", {"Traduction des textes", "Alt+<Del> = Effacer la Ligne en Cours..", "Pas Trouvé........",
                          "Rechercher", "Voulez vous sauvegarder les modifications ?", "Unicode"}},
        {"Grafcet", {"Etape de Base", "Uniquement sur Première ligne", "Transition ou Divergence", "RAZ Grafcet",
                     "Confirmez l'initialisation du Grafcet", "Fichier Grafcet non Reconnu..", "Sauvegarde GRAFCET"}},
        {"Ladder", {"Contact à Fermeture", "Insérer Colonne <Ctrl+Inser>", "Erreur Compilation", "Ecraser ce fichier ?",
                    "Fichier Ladder non Reconnu..", "Voulez vous sauvegarder ?", "Sauvegarde LADDER"}},
        {"Programmes", {"Programmes", "Nouveau Programme", "Erreur", "Librairies Chargées", "Programmes :",
                        "Programme arrêté", "F8 : Pas à PAS", "Chargement Moteur Temps Réel"}}}}}},
    {"HELPUS", English},
    {"HELP", English},  // every other language
};

class ShippedHelp : public HelpWindowTest, public ::testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    HelpWindowTest::SetUp();
    Open(std::string(KPLC_BIN) + "/HelpKPLC/" + GetParam().folder);
  }
  // The pages that the shown page's links lead to, as files.
  std::vector<QString> LinkTargets() {
    // A link broken by a change of format spans several fragments and is listed once for each.
    // Targets resolve against the page now shown, so the page must be opened first; a link that is
    // no local file gives an empty name, which fails the existence check.
    std::vector<QString> targets;
    for (QTextBlock b = Browser()->document()->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (const QString href = it.fragment().charFormat().anchorHref(); !href.isEmpty())
          targets.push_back(Browser()->source().resolved(QUrl(href)).toLocalFile());
    return targets;
  }
  // Blocks holding only blanks are not counted, so spacing cannot make a page look longer.
  int TextBlocks() {
    int blocks = 0;
    for (QTextBlock b = Browser()->document()->begin(); b.isValid(); b = b.next()) blocks += !b.text().trimmed().isEmpty();
    return blocks;
  }
};

TEST_P(ShippedHelp, TheContentsListEveryPage) {
  std::vector<std::string> lines;
  for (const Chapter& chapter : GetParam().chapters) {
    lines.push_back(chapter.title.toStdString());
    for (const Page& page : chapter.pages) lines.push_back("\t" + page.title.toStdString());
  }
  // Equality works both ways: a page added to the folder must be added to the table too, in sorted
  // place.
  EXPECT_EQ(Outline()->Lines(), lines);
}

TEST_P(ShippedHelp, EveryPageOpensFromTheContentsAndNamesItsWindowsCaptions) {
  for (const Chapter& chapter : GetParam().chapters)
    for (const Page& page : chapter.pages) {
      SCOPED_TRACE(page.title.toStdString());
      // The click needs exactly one node with this title, so no two entries of a language may
      // share one.
      ClickNode(page.title);
      const QString shown = Shown();
      EXPECT_GT(shown.size(), 1200) << "more than a stub";
      EXPECT_GE(TextBlocks(), 12) << "several paragraphs";
      // The quotes belong to the search: "Programs:" in the page does not satisfy the caption
      // "Programs". Each missing caption is reported, not just the first.
      for (const QString& caption : page.captions)
        EXPECT_TRUE(shown.contains("\"" + caption + "\"")) << caption.toStdString();
      for (const QString& target : LinkTargets()) EXPECT_TRUE(QFileInfo::exists(target)) << target.toStdString();
      // The folder in the name keeps languages apart: "Grafcet" is a page in all three, giving
      // help_HELPFR_Grafcet.png beside help_HELPUS_Grafcet.png.
      Picture(form, "help_" + GetParam().folder + "_" + page.title.toStdString() + ".png");
    }
}

// Both tests run once per folder and carry its name as suffix, such as HELPFR, instead of a bare
// index.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedHelp, ::testing::ValuesIn(Languages),
                         [](const auto& info) { return info.param.folder; });

}  // namespace
