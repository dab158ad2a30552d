// The tree's commands on files: copy and paste, delete, rename, move to the library, import and
// properties, through the popup menu's items and the tree's keys.
#include "ide/tree/tests/treekit.h"
#include "ide/unittools/unittoolforms.h"

namespace {

using TreeCommands = TreeTest;

PromptAnswer Reply(int button, const QString& value = {}) { return PromptAnswer{button, value}; }

// The refused paste onto CYCLE must leave the clipboard full, because the paste onto POMPE uses
// the same copy.
TEST_F(TreeCommands, PasteCopiesUnderANodeOfTheSameKind) {
  Open();
  Select("MAIN");
  Key(Qt::Key_C, Qt::ControlModifier);
  Select("CYCLE");  // a grafcet: pasting a ladder there does nothing
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(fs::exists(project / "Copy_MAIN.Lad"));
  Select("POMPE");
  Command(403);
  // Each file of the kit contains its own name, so the content tells which file a copy was made
  // from, whatever the copy is called.
  EXPECT_EQ(Read(project / "Copy_MAIN.Lad"), "Main.Lad");
  EXPECT_EQ(Read(project / "Copy_MAIN.Bak"), "Main.Bak");
  // The new node takes the position of the selected one, which puts Copy_MAIN just before POMPE.
  EXPECT_NE(Shape().find("Ladders(MAIN,Copy_MAIN,POMPE)"), std::string::npos);
  EXPECT_FALSE(CopiedProgram.full) << "the clipboard is emptied by a paste";

  // A paste whose copies fail adds no node and keeps the clipboard.
  Select("POMPE");
  Key(Qt::Key_C, Qt::ControlModifier);
  // The clipboard holds only a kind and a name. With the file gone after the copy, the mask
  // POMPE.* matches nothing and the copying fails.
  fs::remove(project / "Pompe.Lad");
  Command(403);
  EXPECT_TRUE(CopiedProgram.full);
  EXPECT_EQ(Shape().find("Copy_POMPE"), std::string::npos);
}

TEST_F(TreeCommands, OnlyYesDeletesEveryFileOfTheName) {
  // MainX.Lad shares the prefix but not the name: the mask MAIN.* has to stop at the dot and spare
  // it.
  Write(project / "MainX.Lad", "");
  Open();
  Select("MAIN");
  QueuePromptAnswer(Reply(AnswerNo));
  Key(Qt::Key_Delete);
  EXPECT_TRUE(fs::exists(project / "Main.Lad"));
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Effacement Fichier");
  EXPECT_EQ(PromptLog()[0].text, "Confirmez l'effacement de MAIN ?");

  QueuePromptAnswer(Reply(AnswerYes));
  Command(406);
  EXPECT_FALSE(fs::exists(project / "Main.Lad"));
  EXPECT_FALSE(fs::exists(project / "Main.Bak"));
  EXPECT_TRUE(fs::exists(project / "MainX.Lad"));
  EXPECT_NE(Shape().find("Ladders(MAINX,POMPE)"), std::string::npos);

  // Variables is no file node, so the Delete key must not even ask; the log is emptied to make
  // that visible.
  ClearPromptLog();
  Select("Variables");
  Key(Qt::Key_Delete);
  EXPECT_TRUE(PromptLog().empty());
}

// The cases run in order on the same folders. Those before the last leave the files as they were,
// so MAIN is still there for the next one; the last really renames it.
TEST_F(TreeCommands, Rename) {
  // Blocks renaming MAIN to Vanne through the backup alone: Main.Lad could become Vanne.Lad, but
  // Main.Bak would land on Vanne.Bak. Neither file may move, and no warning is shown.
  Write(project / "Vanne.Bak", "other");
  // For a module, an existing .MF file of the new name is refused with a warning, unlike the
  // silent refusal for a ladder.
  Write(modules / "Chrono.MF", "");
  Open();
  const struct {
    const char* node;
    const char* answer;
    const char* warning;  // the warning's text, "" for none
    const char* files;    // the project's files afterwards
  } cases[] = {
      {"MAIN", "", "", "Calcul.KPU Calcul.Pas Cycle.Gr7 MVarglob.pas Main.Bak Main.Lad Pompe.Lad Vanne.Bak"},
      {"MAIN", "MAIN", "", "Calcul.KPU Calcul.Pas Cycle.Gr7 MVarglob.pas Main.Bak Main.Lad Pompe.Lad Vanne.Bak"},
      {"MAIN", "Vanne", "", "Calcul.KPU Calcul.Pas Cycle.Gr7 MVarglob.pas Main.Bak Main.Lad Pompe.Lad Vanne.Bak"},
      {"MAIN", "2abc", "2abc : nom non valide (une lettre ou _, puis lettres, chiffres ou _, pas un mot réservé)",
       "Calcul.KPU Calcul.Pas Cycle.Gr7 MVarglob.pas Main.Bak Main.Lad Pompe.Lad Vanne.Bak"},
      {"MAIN", "Begin", "Begin : nom non valide (une lettre ou _, puis lettres, chiffres ou _, pas un mot réservé)",
       "Calcul.KPU Calcul.Pas Cycle.Gr7 MVarglob.pas Main.Bak Main.Lad Pompe.Lad Vanne.Bak"},
      {"MAIN", "P*", "P* : nom non valide (une lettre ou _, puis lettres, chiffres ou _, pas un mot réservé)",
       "Calcul.KPU Calcul.Pas Cycle.Gr7 MVarglob.pas Main.Bak Main.Lad Pompe.Lad Vanne.Bak"},
      {"TEMPO", "Chrono", "Chrono Fichier existant",
       "Calcul.KPU Calcul.Pas Cycle.Gr7 MVarglob.pas Main.Bak Main.Lad Pompe.Lad Vanne.Bak"},
      {"MAIN", " Moteur.lad ", "", "Calcul.KPU Calcul.Pas Cycle.Gr7 MVarglob.pas Moteur.Bak Moteur.Lad Pompe.Lad Vanne.Bak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ClearPromptLog();
    Select(c.node);
    QueuePromptAnswer(Reply(AnswerOk, c.answer));
    Command(405);
    ASSERT_GE(PromptLog().size(), 1u);
    EXPECT_EQ(PromptLog()[0].caption.toStdString(), std::string("Renommer ") + c.node);
    // The input box proposes the current name as its default.
    EXPECT_EQ(PromptLog()[0].value.toStdString(), c.node);
    // The first log entry is the input box itself; a second one exists only when a warning
    // followed.
    std::string warning = PromptLog().size() > 1 ? PromptLog()[1].text.toStdString() : "";
    EXPECT_EQ(warning, c.warning);
    EXPECT_EQ(Files(project), c.files);
    // Checked for every case because the command returns early on an empty, unchanged or refused
    // name, and each way out must switch translation on again.
    EXPECT_TRUE(TranslationOn);
    Refresh();
  }
  // The refused rename to Chrono left the module's file in place.
  EXPECT_TRUE(fs::exists(modules / "Tempo.Mf"));
  EXPECT_NE(Shape().find("Ladders(MOTEUR,POMPE)"), std::string::npos);
}

// After No the files stay in the project. After Yes the .Pas and the .KPU both move, and CALCUL
// changes groups in the rebuilt tree.
TEST_F(TreeCommands, MoveToTheLibraryOnYes) {
  Open();
  Select("CALCUL");
  QueuePromptAnswer(Reply(AnswerNo));
  Command(411);
  EXPECT_TRUE(fs::exists(project / "Calcul.Pas"));
  QueuePromptAnswer(Reply(AnswerYes));
  Command(411);
  Refresh();
  EXPECT_FALSE(fs::exists(project / "Calcul.Pas"));
  EXPECT_FALSE(fs::exists(project / "Calcul.KPU"));
  EXPECT_EQ(Read(modules / "Calcul.Pas"), "Calcul.Pas") << "each file under its own name";
  EXPECT_EQ(Read(modules / "Calcul.KPU"), "Calcul.KPU");
  EXPECT_NE(Shape().find("Programmes(MVARGLOB) Librairie Système(CALCUL,SERIAL,SYSPLC)"), std::string::npos);
}

TEST_F(TreeCommands, ImportCopiesEveryFileOfTheChosenName) {
  // The folder a.b checks that the name is cut at a dot in the file name, not in the path. M*.pas
  // is a real file with a star in its name, and MX.pas is what that star would match if it were
  // taken as a wildcard.
  fs::path source = root / "src" / "a.b";
  for (const char* file : {"Unit1.pas", "Unit1.KPU", "Unit12.pas", "M*.pas", "MX.pas"}) Write(source / file, file);
  Open();
  // A group heading and a file node both choose a destination: Programmes leads to the project, a
  // library program to the Modules folder.
  const struct {
    const char* node;
    const char* chosen;
    fs::path folder;
    const char* arrived;  // a file that the import copied
  } cases[] = {
      {"Programmes", "Unit1.pas", project, "Unit1.KPU"},
      {"SYSPLC", "Unit12.pas", modules, "Unit12.pas"},
  };
  for (const auto& c : cases) {
    Select(c.node);
    QueuePromptAnswer(Reply(AnswerOk, QString::fromStdString((source / c.chosen).string())));
    Command(410);
    EXPECT_EQ(PromptLog().back().caption, "Import Fichiers");
    EXPECT_EQ(PromptLog().back().filter, "Fichiers Pascal (*.pas)");
    // Choosing Unit1.pas must bring Unit1.KPU along, since the import copies every file matching
    // Unit1.*.
    EXPECT_EQ(Read(c.folder / c.arrived), c.arrived);
  }
  // Unit1.* did not take Unit12.pas along, and neither import reached the other's folder.
  EXPECT_FALSE(fs::exists(project / "Unit12.pas"));
  EXPECT_FALSE(fs::exists(modules / "Unit1.pas"));
  // A name with a wildcard selects no other file.
  Select("Programmes");
  QueuePromptAnswer(Reply(AnswerOk, QString::fromStdString((source / "M*.pas").string())));
  Command(410);
  EXPECT_FALSE(fs::exists(project / "MX.pas"));
  EXPECT_FALSE(fs::exists(project / "M*.pas"));
  Refresh();
  EXPECT_NE(Shape().find("Programmes(CALCUL,MVARGLOB,UNIT1)"), std::string::npos);
}

// The path handed over has no extension and uses the node's text, except for Variables, whose text
// is no file name and which stands for MVarglob in the project.
TEST_F(TreeCommands, PropertiesHandTheUnitOver) {
  Open();
  const struct {
    const char* node;
    std::string path;
  } cases[] = {
      {"Variables", project.string() + "/MVarglob"},
      {"TEMPO", modules.string() + "/TEMPO"},
      {"SERIAL", modules.string() + "/SERIAL"},
      {"CALCUL", project.string() + "/CALCUL"},
  };
  for (const auto& c : cases) {
    Select(c.node);
    Command(407);
    EXPECT_EQ(KpuPropertiesPath, c.path);
  }
  EXPECT_TRUE(PromptLog().empty()) << "no window \"PropKpu\" yet: nothing shows";
}

}  // namespace
