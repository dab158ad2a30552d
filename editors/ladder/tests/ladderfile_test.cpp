// The .Lad file: the version-2 image byte for byte, the version-1 conversion, the backup copy and the
// offer of the backup when a file is damaged.
#include "editors/ladder/ladderfile.h"
#include "editors/ladder/tests/laddertesting.h"

namespace {

class LadderFile : public LadderTest {
 protected:
  // The bytes of a new ladder as saved, to take headers and records from.
  std::string SavedNewLadder() {
    TCadreLad good(&host);
    good.NewLadder();
    good.FileName = Path("Good.Lad");
    EXPECT_TRUE(good.SaveLadder(good.FileName));
    return ReadBytes(Path("Good.Lad"));
  }
};

// A ladder with a coil from column 3, a branch, a block of three inputs and a paste.
void EditSequence(TCadreLad& g) {
  g.NewLadder();
  Cellule* a = g.CellAt(1, 0);
  ASSERT_TRUE(g.PlaceElement(lk::OpenContact, a, true));
  a->Operand = "A";
  g.SetCurrent(g.CellAt(1, 3));
  ASSERT_TRUE(g.PlaceElement(lk::Coil, g.Current, true));
  g.Current->Operand = "Y";
  Cellule* branch = g.CellAt(1, 1);
  ASSERT_TRUE(g.PlaceElement(lk::Branch, branch, true));
  Cellule* b = g.CellAt(2, 0);
  ASSERT_TRUE(g.PlaceElement(lk::ClosedContact, b, true));
  b->Operand = "B";
  BlockInputPins = {{"Preset", 4}, {"Reset", 3}, {"Label", 9}};
  BlockOutputPins = {{"Done", 3}};
  g.SetCurrent(g.CellAt(1, 5));
  ASSERT_TRUE(g.PlaceBlock("Counter"));
  g.CellAt(2, 5)->Operand = "100";
  g.CellAt(4, 5)->Operand = "'Parts'";
  g.CellAt(2, 5)->Negated = false;
  g.CellAt(1, 0)->Selected = g.CellAt(2, 0)->Selected = true;
  g.SelectionExists = true;
  g.CopySelection();
  g.ClearSelection();
  g.SetCurrent(g.CellAt(3, 0));
  g.PasteCells(true);
}

TEST_F(LadderFile, NewLadderIs1140Bytes) {
  TCadreLad g(&host);
  g.NewLadder();
  g.FileName = Path("New.Lad");
  ASSERT_TRUE(g.SaveLadder(g.FileName));
  std::string bytes = ReadBytes(g.FileName);
  ASSERT_EQ(bytes.size(), 1140u);
  EXPECT_EQ(bytes.substr(0, 12), std::string("\x02\0\0\0\x02\0\0\0\x0c\0\0\0", 12));
  EXPECT_EQ(bytes[12], lk::SegmentStart);
  // Segment number 1 in the first record, IsCurrent in the first record of the second row.
  EXPECT_EQ(bytes.substr(12 + 33, 4), std::string("\x01\0\0\0", 4));
  EXPECT_EQ(bytes[12 + 12 * 47 + 37], 1);
  EXPECT_FALSE(g.Modified);
}

TEST_F(LadderFile, EditedLadderSavesLoadsAndSavesTheSameBytes) {
  TCadreLad g(&host);
  EditSequence(g);
  ASSERT_EQ(g.CellAt(3, 0)->Operand, "A");
  ASSERT_EQ(g.CellAt(4, 0)->Operand, "B");
  g.FileName = Path("Seq.Lad");
  ASSERT_TRUE(g.SaveLadder(g.FileName));

  TCadreLad loaded(&host);
  ASSERT_TRUE(loaded.LoadLadder(Path("Seq.Lad")));
  EXPECT_FALSE(loaded.Modified);
  EXPECT_FALSE(loaded.CanUndo());
  EXPECT_EQ(loaded.Current, loaded.CellAt(3, 0));
  EXPECT_EQ(loaded.CellAt(1, 5)->BlockType, "Counter");
  loaded.FileName = Path("Again.Lad");
  ASSERT_TRUE(loaded.SaveLadder(loaded.FileName));
  EXPECT_EQ(ReadBytes(Path("Again.Lad")), ReadBytes(Path("Seq.Lad")));
}

TEST_F(LadderFile, SavingKeepsTheFormerFileAsBackup) {
  fs::create_directory(folder / "my.project");
  std::string name = (folder / "my.project" / "Lad1.Lad").string();
  TCadreLad g(&host);
  g.NewLadder();
  g.FileName = name;
  ASSERT_TRUE(g.SaveLadder(name));
  std::string first = ReadBytes(name);
  EXPECT_FALSE(fs::exists(folder / "my.project" / "Lad1.Bak"));
  Put(g, 1, 0, lk::OpenContact, "A");
  ASSERT_TRUE(g.SaveLadder(name));
  EXPECT_EQ(ReadBytes(folder / "my.project" / "Lad1.Bak"), first);
  EXPECT_NE(ReadBytes(name), first);
}

TEST_F(LadderFile, ModifiedStaysWhenTheWriteFails) {
  fs::create_directories(folder / "sub" / "L.Lad");  // a folder where the file should go
  TCadreLad g(&host);
  g.NewLadder();
  Put(g, 1, 0, lk::OpenContact, "A");
  g.FileName = (folder / "sub" / "L.Lad").string();
  EXPECT_FALSE(g.SaveLadder(g.FileName));
  EXPECT_TRUE(g.Modified);
  ASSERT_EQ(host.informations.size(), 1u);
  EXPECT_EQ(host.informations[0], "Error OpenFile |" + g.FileName);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "sub"), fs::directory_iterator()), 1);
}

TEST_F(LadderFile, SaveNameMustBeAnIdentifier) {
  TCadreLad g(&host);
  g.NewLadder();
  host.saveNames = {Path("1st.lad"), Path("Good")};
  ASSERT_TRUE(g.SaveLadder(""));
  EXPECT_EQ(g.FileName, Path("Good.Lad"));
  EXPECT_TRUE(fs::exists(Path("Good.Lad")));

  TCadreLad h(&host);
  h.NewLadder();
  host.saveNames = {Path("9lives.lad")};  // then the dialog is cancelled
  EXPECT_FALSE(h.SaveLadder(""));
  EXPECT_EQ(h.FileName, "");
}

// Another unit's file of the chosen name is replaced only after a Yes; the ladder's own file, and the
// file exactly as the dialog named it (the dialog asked about it), are saved over without a word.
TEST_F(LadderFile, SaveNameOfAnotherUnitsFileAsks) {
  WriteBytes(Path("Unit1.Pas"), "Unit Unit1;\r\n");
  WriteBytes(Path("Pump.Lad"), "pump");
  WriteBytes(Path("Chart.gr7"), "chart");
  const struct {
    const char* own;     // the ladder's file, "" for a new one
    const char* chosen;  // as the dialog answers
    const char* question;
  } cases[] = {
      {"", "Unit1.lad", "Fichier Pascal existant"},
      {"", "pump", "Fichier Ladder existant"},  // typed without its extension, in another letter case
      {"Other.Lad", "Pump.lad", "Fichier Ladder existant"},
      {"", "Chart", "Fichier Grafcet existant"},
      {"", "Pump.Lad", nullptr},
      {"Pump.Lad", "PUMP", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    TCadreLad g(&host);
    g.NewLadder();
    if (*c.own) g.FileName = Path(c.own);
    host.questions.clear();
    host.saveNames = {Path(c.chosen)};
    host.answers = {false};
    const bool saved = g.SaveLadder("");
    if (c.question) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(host.questions, std::vector<std::string>{std::string(c.question) + "|Ecraser ce fichier ?"});
    } else {
      EXPECT_TRUE(saved);
      EXPECT_EQ(host.questions, std::vector<std::string>{});
      WriteBytes(Path("Pump.Lad"), "pump");
    }
  }
  EXPECT_EQ(ReadBytes(Path("Unit1.Pas")), "Unit Unit1;\r\n");
  EXPECT_EQ(ReadBytes(Path("Chart.gr7")), "chart");
  EXPECT_FALSE(fs::exists(Path("Unit1.lad")) || fs::exists(Path("Chart.Lad")));
}

// A version-1 file: one segment "Pump" numbered 7 with two rows.
std::string VersionOneFile() {
  struct V1 {
    std::string bytes;
    void Int(int32_t v) { for (int i = 0; i < 4; ++i) bytes += char(uint32_t(v) >> (8 * i)); }
    void Short(const std::string& s) { bytes += char(s.size()); bytes += s; }
    void Record(uint8_t kind, const std::string& operand = "", uint8_t connection = 1,
                const std::string& type = "", uint8_t outputs = 0, uint8_t outputType = 18) {
      bytes += char(kind);
      bytes += char(0);  // vertical link
      Short(operand);
      bytes += char(type.empty() ? 0 : 1);
      Short(type);
      bytes += char(0);          // input count
      bytes += char(outputs);
      Short("");                 // input name
      Short(outputs ? "Q" : ""); // output name
      bytes += char(18);         // input type
      bytes += char(outputType);
      bytes += char(type.empty() ? 0 : 1);  // last row of a block
      bytes += char(connection);
    }
  } f;
  f.Int(1);  // version
  f.Int(1);  // segments
  f.Short("Pump");
  f.Int(7);
  f.Int(2);
  f.Record(9);
  // Row 1: a contact, empty records, and the coil in the tenth record.
  f.Record(0, "A");
  for (int i = 1; i < 9; ++i) f.Record(6);
  f.Record(2, "Y");
  // Row 2: a contact, a one-column block, its output variable, wires, a coil.
  f.Record(0, "B");
  f.Record(3, "", 1, "Timer", 1, 3);
  f.Record(16, "Done", 1);
  for (int i = 3; i < 9; ++i) f.Record(4);
  f.Record(2, "Z");
  return f.bytes;
}

TEST_F(LadderFile, VersionOneFileIsConverted) {
  WriteBytes(Path("Old.Lad"), VersionOneFile());
  TCadreLad g(&host);
  ASSERT_TRUE(g.LoadLadder(Path("Old.Lad")));
  EXPECT_EQ(g.FileVersion, 1);
  ASSERT_EQ(g.RowCount, 3);
  EXPECT_EQ(g.CellAt(0, 0)->Kind, lk::SegmentStart);
  EXPECT_EQ(g.CellAt(0, 0)->SegmentNumber, 1);
  EXPECT_EQ(g.CellAt(0, 2)->Kind, lk::Comment);
  EXPECT_EQ(g.CellAt(0, 2)->Operand, "Pump");
  // The coil of the tenth record lands in the coil column, a wire before it.
  EXPECT_EQ(g.CellAt(1, 0)->Operand, "A");
  EXPECT_EQ(g.CellAt(1, 9)->Kind, lk::Wire);
  EXPECT_EQ(g.CellAt(1, 10)->Kind, lk::Coil);
  EXPECT_EQ(g.CellAt(1, 10)->Operand, "Y");
  // The block takes two columns; its output variable moves into the block's right cell.
  EXPECT_EQ(g.CellAt(2, 1)->Kind, lk::BlockEntry);
  EXPECT_EQ(g.CellAt(2, 2)->Kind, lk::BlockFirstOutput);
  EXPECT_EQ(g.CellAt(2, 2)->BlockType, "Timer");
  EXPECT_EQ(g.CellAt(2, 2)->Operand, "Done");
  EXPECT_EQ(g.CellAt(2, 3)->Kind, lk::Empty);
  EXPECT_EQ(g.CellAt(2, 4)->Kind, lk::Wire);
  EXPECT_EQ(g.CellAt(2, 10)->Kind, lk::Coil);
  EXPECT_EQ(g.CellAt(2, 10)->Operand, "Z");

  // Saving asks first; No writes nothing.
  std::string before = ReadBytes(Path("Old.Lad"));
  host.answers = {false};
  EXPECT_FALSE(g.SaveLadder(g.FileName));
  EXPECT_EQ(host.questions.back(), "Fichier Ladder chargé en Version 1|Confirmez la sauvegarde en Version 2 ?");
  EXPECT_EQ(ReadBytes(Path("Old.Lad")), before);
  host.answers = {true};
  EXPECT_TRUE(g.SaveLadder(g.FileName));
  EXPECT_EQ(ReadBytes(Path("Old.Bak")), before);
  TCadreLad again(&host);
  ASSERT_TRUE(again.LoadLadder(Path("Old.Lad")));
  EXPECT_EQ(again.FileVersion, 2);
  EXPECT_EQ(again.CellAt(2, 2)->Operand, "Done");
}

// A saved ladder and its backup; then the ladder's first record is damaged.
class DamagedLadder : public LadderTest {
 protected:
  void SetUp() override {
    LadderTest::SetUp();
    TCadreLad g(&host);
    g.NewLadder();
    g.FileName = Path("Lad1.Lad");
    Put(g, 1, 0, lk::OpenContact, "Old");
    ASSERT_TRUE(g.SaveLadder(g.FileName));
    g.CellAt(1, 0)->Operand = "New";
    ASSERT_TRUE(g.SaveLadder(g.FileName));
    backup = ReadBytes(Path("Lad1.Bak"));
    std::string bytes = ReadBytes(Path("Lad1.Lad"));
    bytes[12 + 47 * 13 + 3] = 30;  // the kind of the second row's second record (after "New")
    WriteBytes(Path("Lad1.Lad"), bytes);
  }
  std::string backup;
};

TEST_F(DamagedLadder, OffersTheBackupAndKeepsTheLadderName) {
  TCadreLad g(&host);
  host.answers = {true};
  ASSERT_TRUE(g.LoadLadder(Path("Lad1.Lad")));
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], "Erreur Chargement Fichier|Voulez vous charger le fichier .BAK ?");
  EXPECT_EQ(g.CellAt(1, 0)->Operand, "Old");
  EXPECT_EQ(g.FileName, Path("Lad1.Lad"));
  EXPECT_TRUE(g.Modified);
  // The next save writes the ladder and leaves the good backup as it is.
  ASSERT_TRUE(g.SaveLadder(g.FileName));
  EXPECT_EQ(ReadBytes(Path("Lad1.Bak")), backup);
  EXPECT_EQ(ReadBytes(Path("Lad1.Lad")), backup);
}

TEST_F(DamagedLadder, DecliningLeavesAnEmptyLadder) {
  TCadreLad g(&host);
  host.answers = {false};
  EXPECT_FALSE(g.LoadLadder(Path("Lad1.Lad")));
  EXPECT_EQ(g.RowCount, 2);
  EXPECT_EQ(g.CellAt(0, 0)->Kind, lk::SegmentStart);
  EXPECT_EQ(g.FileName, "");
}

TEST_F(DamagedLadder, WithoutBackupNothingCanBeDone) {
  fs::remove(Path("Lad1.Bak"));
  TCadreLad g(&host);
  EXPECT_FALSE(g.LoadLadder(Path("Lad1.Lad")));
  EXPECT_TRUE(host.questions.empty());
  ASSERT_EQ(host.informations.size(), 1u);
  EXPECT_EQ(host.informations[0], "Erreur Chargement Fichier|Impossible de Continuer !!");
}

TEST_F(DamagedLadder, ADamagedBackupIsNotOfferedAgain) {
  fs::copy_file(Path("Lad1.Lad"), Path("Lad1.Bak"), fs::copy_options::overwrite_existing);
  TCadreLad g(&host);
  host.answers = {true, true};
  EXPECT_FALSE(g.LoadLadder(Path("Lad1.Lad")));
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.informations.size(), 1u);
}

// A header whose counts the file cannot hold is no ladder file: refused before the grid changes. The
// fixture's counts (2^30 rows of 2^28 columns) overflow a 64-bit product of counts and record size.
TEST_F(LadderFile, CountsTheFileCannotHoldAreNotRecognised) {
  std::string bytes = SavedNewLadder();
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"counts whose product overflows", ReadBytes(fs::path(LADDER_FIXTURES) / "HugeCounts.Lad")},
      {"truncated", bytes.substr(0, 600)},
      {"huge row count", std::string("\x02\0\0\0\xff\xff\xff\x7f\x0c\0\0\0", 12) + bytes.substr(12)},
      {"negative row count", std::string("\x02\0\0\0\xfe\xff\xff\xff\x0c\0\0\0", 12) + bytes.substr(12)},
      {"too few columns", std::string("\x02\0\0\0\x02\0\0\0\x03\0\0\0", 12) + bytes.substr(12)},
      {"no counts", std::string("\x02\0\0\0\x02\0", 6)},
      {"version 1 segment count", std::string("\x01\0\0\0\xff\xff\xff\x7f", 8) + std::string(64, '\0')},
  };
  ASSERT_EQ(cases[0].data.size(), 76u);
  for (const Case& c : cases) {
    WriteBytes(Path("Bad.Lad"), c.data);
    TCadreLad g(&host);
    g.NewLadder();
    Put(g, 1, 0, lk::OpenContact, "Kept");
    host.informations.clear();
    EXPECT_FALSE(g.LoadLadder(Path("Bad.Lad"))) << c.what;
    EXPECT_EQ(host.informations, std::vector<std::string>{"Erreur|Fichier Ladder non Reconnu.."}) << c.what;
    EXPECT_EQ(g.CellAt(1, 0)->Operand, "Kept") << c.what;
  }
  EXPECT_TRUE(host.questions.empty());
}

// Past a header that fits, a record that runs beyond the data is damage: without a backup the user is
// told, and the grid is left as a new ladder.
TEST_F(LadderFile, RecordsLongerThanTheFileAreDamage) {
  std::string bytes = SavedNewLadder();
  ByteWriter v1;
  v1.Int32(1);
  v1.Int32(1);           // one segment
  v1.Byte(0);            // its comment
  v1.Int32(1);           // its number
  v1.Int32(0x7FFFFFFF);  // its rows
  v1.Bytes() += std::string(13, '\0');
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"string longer than the file", bytes.substr(0, 14) + std::string("\xff\xff\xff\x0f", 4) + bytes.substr(18)},
      {"version 1 row count", v1.Bytes()},
  };
  for (const Case& c : cases) {
    WriteBytes(Path("Bad.Lad"), c.data);
    TCadreLad g(&host);
    host.informations.clear();
    EXPECT_FALSE(g.LoadLadder(Path("Bad.Lad"))) << c.what;
    EXPECT_EQ(host.informations, std::vector<std::string>{"Erreur Chargement Fichier|Impossible de Continuer !!"})
        << c.what;
    EXPECT_EQ(g.RowCount, 2) << c.what;  // left as a new ladder
  }
}

TEST_F(LadderFile, UnknownVersionKeepsTheGrid) {
  WriteBytes(Path("Odd.Lad"), std::string("\x07\0\0\0", 4));
  TCadreLad g(&host);
  g.NewLadder();
  Put(g, 1, 0, lk::OpenContact, "Kept");
  EXPECT_FALSE(g.LoadLadder(Path("Odd.Lad")));
  EXPECT_EQ(host.informations.back(), "Erreur|Fichier Ladder non Reconnu..");
  EXPECT_EQ(g.CellAt(1, 0)->Operand, "Kept");
  EXPECT_FALSE(g.LoadLadder(Path("Missing.Lad")));
}

TEST_F(LadderFile, EmptyCellDropsAnOperandAndMnemonicsAreLookedUp) {
  Mnemonics.AddMnemonic("A", "Start", "Start button");
  TCadreLad g(&host);
  g.NewLadder();
  Put(g, 1, 0, lk::OpenContact, "a");
  g.CellAt(1, 2)->Operand = "Stray";
  g.FileName = Path("M.Lad");
  ASSERT_TRUE(g.SaveLadder(g.FileName));
  TCadreLad h(&host);
  ASSERT_TRUE(h.LoadLadder(Path("M.Lad")));
  EXPECT_EQ(h.CellAt(1, 2)->Operand, "");
  EXPECT_EQ(h.CellAt(1, 0)->Mnemonic, "Start");
  EXPECT_EQ(h.CellAt(1, 0)->Comment, "Start button");
}

}  // namespace
