// The .Gr7 file: the version-2 layout byte for byte, round trips, version 1, damaged files and their
// backup, and counts that the data cannot hold.
#include "editors/grafcet/graffile.h"
#include "unit32/files/bytestream.h"
#include "editors/grafcet/tests/grafcettesting.h"

namespace {

using grafcet::Cellule;

// Saves, damages and reloads small charts in the test's own folder and checks the bytes, the grid
// and the messages that result. The host is a script: saveNames feeds the save dialog and answers
// the yes/no questions, an empty list meaning cancel or No, while questions, informations and
// caption record what was shown. SaveGrafcet writes to the grid's FileName and turns to the dialog
// when that is empty; its second argument, often just "x" here, is not the target.
class GrafcetFile : public GrafcetTest {
 protected:
  // A small chart with texts and a unit name, saved as name.Gr7.
  void BuildChart(TCadreGraf& g, const std::string& name) {
    g.NewGrafcet();
    g.UsesList = {"Extra"};
    Put(g, 0, 0, gkInitialStep, "Lamp:=True;");
    Put(g, 1, 0, gkTransition, "Button");
    Put(g, 2, 0, gkStep, "Motor:=True;\r\nLamp:=False;");
    Put(g, 3, 0, gkTransition, "");
    Put(g, 4, 0, gkJump);
    Put(g, 0, 3, gkComment);
    g.FileName = Path(name + ".Gr7");
  }
};

TEST_F(GrafcetFile, ANewGrafcetSavesAsTheLayoutOfOneEmptyRow) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  g.Modified = true;
  host.saveNames = {Path("Graf1")};
  ASSERT_TRUE(SaveGrafcet(g, ""));
  EXPECT_EQ(g.FileName, Path("Graf1.Gr7"));
  EXPECT_EQ(host.caption, Path("Graf1.Gr7"));
  EXPECT_FALSE(g.Modified);
  std::string bytes = ReadBytes(Path("Graf1.Gr7"));
  // 16 header bytes plus 16 cells of 9 bytes: 16 + 144 = 160. A cell is its kind in one byte, then
  // the step number and the text length in four bytes each, then the text.
  ASSERT_EQ(bytes.size(), 160u);
  // The length 16 is passed because the literal holds zero bytes, and a plain conversion would
  // stop at the first of them.
  std::string expected("\x02\0\0\0\x01\0\0\0\x10\0\0\0\0\0\0\0", 16);
  for (int i = 0; i < 16; ++i) expected += std::string(9, '\0');
  EXPECT_EQ(bytes, expected);
  EXPECT_FALSE(fs::exists(Path("Graf1.Bak")));  // a first save has nothing to keep
  EXPECT_TRUE(host.informations.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(GrafcetFile, SaveLoadSaveIsByteIdentical) {
  TCadreGraf g(&host);
  BuildChart(g, "Demo");
  ASSERT_TRUE(SaveGrafcet(g, g.FileName));
  std::string first = ReadBytes(Path("Demo.Gr7"));

  TCadreGraf loaded(&host);
  ASSERT_TRUE(LoadGrafcet(loaded, Path("Demo.Gr7")));
  EXPECT_EQ(loaded.GrafName, "Demo");
  EXPECT_EQ(loaded.FileVersion, 2);
  EXPECT_FALSE(loaded.Modified);
  EXPECT_FALSE(loaded.CanUndo());
  EXPECT_EQ(loaded.UsesList, std::vector<std::string>{"Extra"});
  EXPECT_EQ(loaded.CellAt(2, 0)->Text, "Motor:=True;\r\nLamp:=False;");
  EXPECT_EQ(loaded.CellAt(2, 0)->StepNumberText, "1");
  EXPECT_EQ(loaded.CellAt(4, 0)->Hint, "0");
  // The file holds no table of used numbers, so loading rebuilds it from the cells. Steps 0 and 1
  // are taken, which makes 2 the next free one.
  EXPECT_EQ(loaded.UsedSteps[1], 1);
  EXPECT_EQ(loaded.FirstFreeStep(), 2);
  EXPECT_EQ(loaded.Current, loaded.Cells.front().get());
  ASSERT_TRUE(SaveGrafcet(loaded, "x"));
  EXPECT_EQ(ReadBytes(Path("Demo.Gr7")), first);
  EXPECT_EQ(ReadBytes(Path("Demo.Bak")), first);  // the previous content, kept before the save
}

TEST_F(GrafcetFile, AVersion1FileOf20CellsGivesTwoRows) {
  // Version 1 stores a cell count in place of rows and columns, gives names and text lines a
  // one-byte length, and keeps a cell's text as a count of lines.
  ByteWriter v1;
  v1.Int32(1);
  v1.Int32(1);
  v1.Byte(5);
  v1.Bytes() += "Extra";
  v1.Int32(20);
  for (int i = 0; i < 20; ++i) {
    // Cell 16 opens the second row: 16 / 16 = 1 and 16 % 16 = 0. The 20 cells need two rows of 16,
    // so the grid gets 12 cells that the file does not hold.
    v1.Byte(i == 0 ? gkInitialStep : i == 16 ? gkTransition : gkEmpty);
    v1.Int32(i == 0 ? 5 : 0);
    bool lines = i == 0;
    v1.Int32(lines ? 2 : 0);
    if (lines) {
      v1.Byte(2);
      v1.Bytes() += "A;";
      v1.Byte(2);
      v1.Bytes() += "B;";
    }
  }
  WriteBytes(Path("Old.Gr7"), v1.Bytes());
  TCadreGraf g(&host);
  ASSERT_TRUE(LoadGrafcet(g, Path("Old.Gr7")));
  EXPECT_EQ(g.RowCount, 2);
  EXPECT_EQ(g.ColCount, 16);
  EXPECT_EQ(g.FileVersion, 1);
  EXPECT_EQ(g.UsesList, std::vector<std::string>{"Extra"});
  EXPECT_EQ(g.CellAt(0, 0)->Text, "A;\r\nB;");
  EXPECT_EQ(g.CellAt(0, 0)->StepNumberText, "5");
  EXPECT_EQ(g.UsedSteps[5], 1);
  EXPECT_EQ(g.CellAt(1, 0)->Kind, gkTransition);
  // Each save of a version-1 grafcet asks first; No writes nothing and the changes stay unsaved.
  g.Modified = true;
  EXPECT_FALSE(SaveGrafcet(g, "x"));
  EXPECT_EQ(ReadBytes(Path("Old.Gr7")), v1.Bytes());
  EXPECT_TRUE(g.Modified);
  host.answers = {true};
  ASSERT_TRUE(SaveGrafcet(g, "x"));
  // Header 16, the unit name's 5 characters and 4-byte length, 32 cells of 9 bytes, and 6 for the
  // two lines joined by a line break: 319 bytes. All 32 cells are written, though the old file
  // held 20.
  EXPECT_EQ(ReadBytes(Path("Old.Gr7")).size(), 16u + 5 + 4 + 32u * 9 + 6);
  EXPECT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(host.questions[0], "Fichier Grafcet chargé en Version 1|Confirmez la sauvegarde en Version 2 ?");
}

TEST_F(GrafcetFile, ADamagedCellKeepsTheCellsBeforeItAndOffersTheBackup) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  for (int c = 0; c < 6; ++c) Put(g, 0, c, gkComment, "C" + std::to_string(c));
  g.FileName = Path("Demo.Gr7");
  ASSERT_TRUE(SaveGrafcet(g, "x"));
  ASSERT_TRUE(SaveGrafcet(g, "x"));  // now with a backup
  std::string bytes = ReadBytes(Path("Demo.Gr7"));
  // Cells 0 to 4 take 9 bytes plus a two-character text each, so cell 5 starts at 16 + 5 * 11 =
  // 71.
  size_t cell5 = 16 + 5 * (9 + 2);
  ASSERT_EQ(bytes[cell5], char(gkComment));
  bytes[cell5] = char(200);
  // Written without SaveGrafcet, so the .Bak keeps the intact chart.
  WriteBytes(Path("Demo.Gr7"), bytes);

  TCadreGraf other(&host);
  other.NewGrafcet();
  other.FileName = Path("Other.Gr7");
  EXPECT_FALSE(LoadGrafcet(other, Path("Demo.Gr7")));  // backup declined
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], "Erreur Chargement Fichier|Voulez vous charger le fichier .BAK ?");
  for (int c = 0; c < 5; ++c) EXPECT_EQ(other.CellAt(0, c)->Text, "C" + std::to_string(c));
  EXPECT_EQ(other.CellAt(0, 5)->Kind, gkEmpty);
  EXPECT_EQ(other.RowCount, 2);
  // The partly read grafcet has no name: a save asks for one and overwrites nothing.
  EXPECT_EQ(other.FileName, "");
  EXPECT_EQ(host.caption, "");
  EXPECT_FALSE(SaveGrafcet(other, "x"));
  EXPECT_EQ(ReadBytes(Path("Demo.Gr7")), bytes);
  EXPECT_FALSE(fs::exists(Path("Other.Gr7")));

  host.answers = {true};
  ASSERT_TRUE(LoadGrafcet(other, Path("Demo.Gr7")));
  EXPECT_EQ(other.CellAt(0, 5)->Text, "C5");
  EXPECT_EQ(other.FileName, Path("Demo.Bak"));

  // Without a backup there is nothing to offer, so the load ends with a plain message.
  fs::remove(Path("Demo.Bak"));
  host.informations.clear();
  EXPECT_FALSE(LoadGrafcet(other, Path("Demo.Gr7")));
  EXPECT_EQ(host.informations, std::vector<std::string>{"Erreur Chargement Fichier|Impossible de Continuer !!"});
}

TEST_F(GrafcetFile, BackupNamesFollowOneRuleForSaveAndLoad) {
  EXPECT_EQ(GrafcetBackupPath("C:\\Prj\\Demo.Gr7"), "C:\\Prj/Demo.Bak");
  // The dot in the folder's name is the trap: cutting the path at the wrong dot would put the
  // backup at My.Bak beside the folder.
  fs::create_directories(folder / "My.Prj");
  std::string path = (folder / "My.Prj" / "Demo.Gr7").string();
  EXPECT_EQ(GrafcetBackupPath(path), (folder / "My.Prj" / "Demo.Bak").string());
  TCadreGraf g(&host);
  g.NewGrafcet();
  g.FileName = path;
  ASSERT_TRUE(SaveGrafcet(g, "x"));
  ASSERT_TRUE(SaveGrafcet(g, "x"));
  EXPECT_TRUE(fs::exists(folder / "My.Prj" / "Demo.Bak"));
  EXPECT_FALSE(fs::exists(folder / "My.Bak"));
  std::string bytes = ReadBytes(path);
  // Offset 16 is the first cell's kind, and 99 is no known kind. The question that follows shows
  // that the load looks for the backup where the save put it.
  bytes[16] = char(99);
  WriteBytes(path, bytes);
  EXPECT_FALSE(LoadGrafcet(g, path));
  EXPECT_EQ(host.questions.back(), "Erreur Chargement Fichier|Voulez vous charger le fichier .BAK ?");
}

TEST_F(GrafcetFile, CountsAndNumbersTheDataCannotHoldAreDamage) {
  auto header = [](int32_t rows, int32_t columns, int32_t uses) {
    ByteWriter w;
    w.Int32(2);
    w.Int32(rows);
    w.Int32(columns);
    w.Int32(uses);
    return w;
  };
  std::vector<std::pair<std::string, std::string>> files;
  files.push_back({"HugeRows", header(0x7FFFFFFF, 16, 0).Bytes()});
  files.push_back({"NegativeColumns", header(1, -16, 0).Bytes()});
  files.push_back({"HugeUses", header(1, 1, 0x40000000).Bytes() + std::string(9, '\0')});
  ByteWriter longText = header(1, 1, 0);
  longText.Byte(gkComment);
  longText.Int32(0);
  longText.Int32(1 << 30);
  files.push_back({"LongText", longText.Bytes()});
  ByteWriter stepNumber = header(1, 1, 0);
  stepNumber.Byte(gkStep);
  stepNumber.Int32(5000);
  stepNumber.Int32(0);
  files.push_back({"StepNumber", stepNumber.Bytes()});
  // 32 cells need 288 bytes and 20 are there: two whole cells and two bytes of a third.
  files.push_back({"Truncated", header(2, 16, 0).Bytes() + std::string(20, '\0')});
  // 2^30 rows by 2^28 columns is 2^58 cells, which is 0 in 32 bits; a size check on such a product
  // would let the file pass.
  files.push_back({"OverflowingCounts", header(1 << 30, 1 << 28, 0).Bytes() + std::string(64, '\0')});
  ByteWriter v1Count;
  v1Count.Int32(1);
  v1Count.Int32(0);            // no unit names
  v1Count.Int32(0x7FFFFFFF);  // cells
  v1Count.Bytes() += std::string(64, '\0');
  files.push_back({"Version1Count", v1Count.Bytes()});
  ByteWriter v1Lines;
  v1Lines.Int32(1);
  v1Lines.Int32(0);
  v1Lines.Int32(1);
  v1Lines.Byte(gkComment);
  v1Lines.Int32(0);
  v1Lines.Int32(0x7FFFFFFF);  // lines of the cell's text
  v1Lines.Bytes() += std::string(8, '\0');
  files.push_back({"Version1Lines", v1Lines.Bytes()});
  for (auto& [name, bytes] : files) {
    WriteBytes(Path(name + ".Gr7"), bytes);
    TCadreGraf g(&host);
    host.informations.clear();
    EXPECT_FALSE(LoadGrafcet(g, Path(name + ".Gr7"))) << name;
    EXPECT_TRUE(g.Damaged) << name;
    // Damage still leaves a usable grid, with a row and a current cell, but no name under which a
    // save could overwrite the file.
    EXPECT_GE(g.RowCount, 1) << name;
    EXPECT_NE(g.Current, nullptr) << name;
    EXPECT_EQ(g.FileName, "") << name;
    EXPECT_EQ(host.informations.size(), 1u) << name;
  }
}

TEST_F(GrafcetFile, AnUnknownVersionLeavesTheGridAsItWas) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  Put(g, 0, 0, gkInitialStep);
  g.FileName = Path("Kept.Gr7");
  host.caption = "Kept";
  ByteWriter w;
  // The file ends after the version number, so it must be refused before any count is read or the
  // grid is touched.
  w.Int32(3);
  WriteBytes(Path("V3.Gr7"), w.Bytes());
  std::string before = g.StateBytes();
  EXPECT_FALSE(LoadGrafcet(g, Path("V3.Gr7")));
  EXPECT_EQ(host.informations, std::vector<std::string>{"Erreur|Fichier Grafcet non Reconnu.."});
  EXPECT_EQ(g.StateBytes(), before);
  EXPECT_EQ(g.FileName, Path("Kept.Gr7"));
  EXPECT_EQ(host.caption, "Kept");
  EXPECT_EQ(g.FirstFreeStep(), 1);
  EXPECT_FALSE(LoadGrafcet(g, Path("Missing.Gr7")));
}

TEST_F(GrafcetFile, TheSaveDialogWantsAnIdentifierAndAsksBeforeTakingAnotherProgramsName) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  WriteBytes(Path("Lad1.Lad"), "x");
  WriteBytes(Path("Unit1.pas"), "x");
  // The first two are no identifiers, one starting with a digit and one holding a space, so the
  // dialog comes back each time; one call uses up all three names.
  host.saveNames = {Path("1abc.Gr7"), Path("two words"), Path("Lad1")};
  EXPECT_EQ(AskGrafcetFileName(g), "");  // the ladder name declined
  EXPECT_EQ(host.saveNames.size(), 0u);
  EXPECT_EQ(host.questions, std::vector<std::string>{"Fichier Ladder existant|Ecraser ce fichier ?"});
  host.saveNames = {Path("Unit1")};
  host.answers = {true};
  EXPECT_EQ(AskGrafcetFileName(g), Path("Unit1.Gr7"));
  EXPECT_EQ(host.questions.back(), "Fichier Pascal existant|Ecraser ce fichier ?");
  EXPECT_EQ(g.PasOverwriteAllowed, Path("Unit1.pas"));
  // Nothing stands before the extension, so the name is refused and the empty list then cancels.
  host.saveNames = {Path(".Gr7")};
  EXPECT_EQ(AskGrafcetFileName(g), "");
  // Another grafcet's file, named without its extension, asks too; the grafcet's own file does not.
  WriteBytes(Path("Chart.gr7"), "x");
  host.questions.clear();
  host.saveNames = {Path("chart")};
  EXPECT_EQ(AskGrafcetFileName(g), "");
  EXPECT_EQ(host.questions, std::vector<std::string>{"Fichier Grafcet existant|Ecraser ce fichier ?"});
  g.FileName = Path("Chart.gr7");
  // Differs from the grafcet's own name in letter case only, so it counts as the same file and the
  // number of questions stays at 1.
  host.saveNames = {Path("CHART")};
  EXPECT_EQ(AskGrafcetFileName(g), Path("CHART.Gr7"));
  EXPECT_EQ(host.questions.size(), 1u);
}

}  // namespace
