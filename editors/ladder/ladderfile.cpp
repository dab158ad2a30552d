// Saving and loading ladder files.
#include "editors/ladder/ladderfile.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "editors/ladder/cadrelad.h"
#include "editors/ladder/laddertext.h"
#include "platform/paths.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/files/unitfiles.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"

namespace {

// Minimum sizes of a record: all strings empty.
constexpr size_t kMinRecordV2 = 47;
// Thirteen fields of one byte each, where an empty short string is just its length byte.
constexpr size_t kMinRecordV1 = 13;

// The version-2 counts, when the bytes that remain can hold that many records (divisions only: no
// product of two counts is formed before it is known to fit). Column roles need 12 columns.
bool ReadV2Counts(ByteReader& in, int32_t& rows, int32_t& columns) {
  // Both counts are consumed, so the reader then stands at the first record. If 4700 bytes remain
  // they hold at most 100 records, and with 12 columns at most 8 rows pass. The columns are tested
  // before the division by them.
  rows = in.Int32();
  columns = in.Int32();
  size_t records = in.Remaining() / kMinRecordV2;
  return in.Ok() && rows >= 1 && columns >= 12 && size_t(columns) <= records &&
         size_t(rows) <= records / size_t(columns);
}

// The version-1 segment count, when the bytes that remain can hold that many segment heads.
bool ReadV1Segments(ByteReader& in, int32_t& segments) {
  // An empty segment takes at least 22 bytes: 1 for the empty comment, 8 for the number and the
  // row count, 13 for the header record. With 220 bytes left, 10 segments pass and 11 do not. Zero
  // segments are accepted.
  segments = in.Int32();
  return in.Ok() && segments >= 0 && size_t(segments) <= in.Remaining() / (1 + 8 + kMinRecordV1);
}

// A version this reader knows, with counts that the file can hold; the reader is a copy, so nothing is
// consumed.
bool RecognisedHeader(int32_t version, ByteReader in) {
  // The real loader reads the same counts again from its own position. This early test lets
  // LoadLadder turn a file away before it clears the grid.
  int32_t rows, columns, segments;
  if (version == 2) return ReadV2Counts(in, rows, columns);
  return version == 1 && ReadV1Segments(in, segments);
}

bool FileExists(const std::string& path) { return access(platform::resolvePath(path).c_str(), F_OK) == 0; }

// An empty file is read successfully as no bytes; false means that the file could not be opened or
// that reading it failed.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(platform::resolvePath(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Copies what the element is, not where it stands: neighbours and column roles belong to the
// target's place in the grid and must stay.
void CopyCellContent(const Cellule& from, Cellule& to) {
  to.Kind = from.Kind;
  to.VerticalLink = from.VerticalLink;
  to.BlockMember = from.BlockMember;
  to.BlockType = from.BlockType;
  to.InputCount = from.InputCount;
  to.OutputCount = from.OutputCount;
  to.InputName = from.InputName;
  to.OutputName = from.OutputName;
  to.InputType = from.InputType;
  to.OutputType = from.OutputType;
  to.BlockLastRow = from.BlockLastRow;
  to.Connection = from.Connection;
  to.Operand = from.Operand;
  to.PinVariable = from.PinVariable;
  to.Negated = from.Negated;
  to.ProgramNumber = from.ProgramNumber;
}

// The same mapping of output types as SetOutputPin in ladderedit.cpp, so a converted block gets
// the connections of a newly placed one. The two have to change together.
void SetOutputConnection(Cellule& cell) {
  switch (cell.OutputType) {
    case 3: case 17: cell.Connection = lc::Power; break;
    case 9: cell.Connection = lc::StringPin; cell.PinVariable = "???"; break;
    case 19: cell.Connection = lc::AllOutput; cell.PinVariable = "???"; break;
    default: cell.Connection = lc::NonBoolOutput; cell.PinVariable = "???"; break;
  }
}

// The output half of a version-1 block record: the cell right of its input takes the block's fields.
void SetV1BlockOutput(const Cellule& input, Cellule& output, uint8_t kind) {
  output.Kind = kind;
  output.InputCount = input.InputCount;
  output.OutputCount = input.OutputCount;
  output.BlockType = input.BlockType;
  output.BlockMember = input.BlockMember;
  output.BlockLastRow = input.BlockLastRow;
  output.OutputName = input.OutputName;
  output.OutputType = input.OutputType;
  SetOutputConnection(output);
}

// The twelve fields of a version-1 record that follow its kind code.
void ReadV1Fields(Cellule& cell, ByteReader& in) {
  // The order of these reads is the file format. The caller has taken the kind code before, as it
  // needs converting and is not stored in the cell here.
  cell.VerticalLink = in.Bool();
  cell.Operand = in.ShortString();
  cell.BlockMember = in.Bool();
  cell.BlockType = in.ShortString();
  cell.InputCount = in.Byte();
  cell.OutputCount = in.Byte();
  cell.InputName = in.ShortString();
  cell.OutputName = in.ShortString();
  cell.InputType = in.Byte();
  cell.OutputType = in.Byte();
  cell.BlockLastRow = in.Bool();
  cell.Connection = in.Byte();
}

}  // namespace

// The backup lies beside the ladder: "plant/Pump.Lad" gives "plant/Pump.Bak". Given a backup's own
// path it names that same file, which OfferBackup relies on to stop.
std::string LadderBackupPath(const std::string& fileName) {
  std::string folder = FileFolder(fileName);
  std::string base = FileNameNoExt(fileName) + ".Bak";
  return folder.empty() ? base : folder + "/" + base;
}

// ASCII letters, digits and underscore, not starting with a digit: "Pump_1" passes, "1Pump" and
// any accented letter do not.
bool IsLadderIdentifier(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (unsigned char c : name)
    if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// ---- Records

void WriteLadderCell(const Cellule& cell, ByteWriter& out) {
  // ReadLadderCell must read the same fields in the same order. They are 11 single bytes, 2
  // integers and 7 strings; at four bytes for each integer and each string length that is 11 + 8 +
  // 28 = 47, the minimum record size above, which has to follow a change here.
  out.Byte(cell.Kind);
  out.Bool(cell.VerticalLink);
  out.String(cell.Operand);
  out.Bool(cell.BlockMember);
  out.String(cell.BlockType);
  out.Byte(cell.InputCount);
  out.Byte(cell.OutputCount);
  out.String(cell.InputName);
  out.String(cell.OutputName);
  out.Byte(cell.InputType);
  out.Byte(cell.OutputType);
  out.Bool(cell.BlockLastRow);
  out.Byte(cell.Connection);
  out.String(cell.Mnemonic);
  out.String(cell.Comment);
  out.Int32(cell.SegmentNumber);
  out.Bool(cell.IsCurrent);
  out.Bool(cell.Negated);
  out.Int32(cell.ProgramNumber);
  out.String(cell.PinVariable);
}

// Returns false and sets LoadDamaged when the kind is unknown or the bytes run out. The kind is
// tested first, so an invalid one never stays in the cell.
bool ReadLadderCell(TCadreLad& grid, Cellule& cell, ByteReader& in) {
  cell.Kind = in.Byte();
  if (!in.Ok() || cell.Kind >= lk::FirstInvalidKind) {
    grid.LoadDamaged = true;
    cell.Kind = lk::Empty;
    return false;
  }
  cell.VerticalLink = in.Bool();
  cell.Operand = in.String();
  if (cell.Kind == lk::Empty) cell.Operand.clear();
  if (cell.Kind == lk::Comment) cell.DisplayText = TranslateProjectText(cell.Operand);
  cell.BlockMember = in.Bool();
  cell.BlockType = in.String();
  cell.InputCount = in.Byte();
  cell.OutputCount = in.Byte();
  cell.InputName = in.String();
  cell.OutputName = in.String();
  cell.InputType = in.Byte();
  cell.OutputType = in.Byte();
  if (cell.Kind == lk::BlockOutput && cell.OutputType == 17) cell.Operand.clear();
  cell.BlockLastRow = in.Bool();
  cell.Connection = in.Byte();
  cell.Mnemonic = in.String();
  cell.Comment = in.String();
  // A program box keeps its program text in Comment, as SetProgramText does, and program text must
  // not be translated.
  if (cell.Kind != lk::ProgramBox) {
    cell.Mnemonic = TranslateProjectAnsi(cell.Mnemonic);
    cell.Comment = TranslateProjectAnsi(cell.Comment);
  }
  cell.SegmentNumber = in.Int32();
  cell.IsCurrent = in.Bool();
  cell.Negated = in.Bool();
  cell.ProgramNumber = in.Int32();
  cell.PinVariable = in.String();
  if (!in.Ok()) {
    grid.LoadDamaged = true;
    // The flag came from damaged data, so it is dropped without SetCurrent being called.
    cell.IsCurrent = false;
    return false;
  }
  // The flag in the record is a request: it is cleared and SetCurrent makes the cell current. The
  // grid may keep the pointer, because the cell stays at its address when its owner moves into
  // Cells.
  if (cell.IsCurrent) {
    cell.IsCurrent = false;
    grid.SetCurrent(&cell);
  }
  return true;
}

// ---- Whole images

void WriteLadderImage(const TCadreLad& grid, ByteWriter& out) {
  // The header is version, rows and columns, followed by the cells row by row.
  out.Int32(LadderFileVersion);
  out.Int32(grid.RowCount);
  out.Int32(grid.ColumnCount);
  for (const auto& cell : grid.Cells) WriteLadderCell(*cell, out);
}

// Starts after the version number, which the caller has read. Cells are appended, so the grid must
// be empty; LoadLadder clears it first.
bool ReadLadderImage(TCadreLad& grid, ByteReader& in) {
  int32_t rows, columns;
  if (!ReadV2Counts(in, rows, columns)) {
    grid.LoadDamaged = true;
    return false;
  }
  grid.RowCount = rows;
  grid.ColumnCount = columns;
  size_t count = size_t(rows) * size_t(columns);
  grid.Cells.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    auto cell = grid.NewCell();
    bool ok = ReadLadderCell(grid, *cell, in);
    // Stored even when the record was damaged, so a failure leaves a partly filled grid for the
    // caller to discard.
    grid.Cells.push_back(std::move(cell));
    if (!ok) return false;
  }
  return true;
}

std::string TCadreLad::StateBytes() const {
  ByteWriter out;
  WriteLadderImage(*this, out);
  return std::move(out.Bytes());
}

// ---- Saving

std::string TCadreLad::SelectLadderSaveName(const std::string& proposed) {
  // An empty result means that nothing is to be saved: the user cancelled, the unit is held, or
  // overwriting was declined. A name that is no identifier opens the dialog again.
  if (!proposed.empty()) return proposed;
  std::string path;
  for (;;) {
    path = host_->SelectSaveFile("Sauvegarde LADDER", "Fichiers Ladder", "*.lad", ProjectFolder);
    std::string base = FileNameNoExt(path);
    if (path.empty() || base.empty()) return {};
    if (!IsLadderIdentifier(base)) continue;
    std::string stem = ProjectFolder + "/" + base;
    if (host_->RefuseHeldUnit(stem)) return {};
    // A ladder, a grafcet or a Pascal unit of that name would be or make the same unit: another one goes
    // only when the user agrees (the ladder's own file is its own to write).
    const std::string replaced = ReplacedUnitFile(stem, {".Lad", ".Gr7", ".Pas"}, {FileName, path});
    if (!replaced.empty()) {
      if (!host_->AskYesNo(ReplacedFileCaption(replaced), "Ecraser ce fichier ?")) return {};
      // Remembers the Pascal file that the user agreed to lose, as the answer is given here and
      // not where that file gets replaced.
      if (AsciiUpper(FileExtension(replaced)) == ".PAS") pasOverwriteAllowed_ = replaced;
    }
    break;
  }
  host_->ProjectFilesChanged();
  // A name typed without extension becomes a ladder file: "Pump" gives "Pump.Lad".
  if (FileExtension(path).empty()) path += ".Lad";
  return path;
}

// Asks before a version 1 file is rewritten, as the writer produces version 2 alone. The old file
// is copied to the backup before the write, so the previous content still exists if the write
// fails.
bool TCadreLad::SaveLadder(const std::string& name) {
  if (FileVersion == 1 &&
      !host_->AskYesNo("Fichier Ladder chargé en Version 1", "Confirmez la sauvegarde en Version 2 ?"))
    return false;
  std::string target = name.empty() ? SelectLadderSaveName("") : FileName;
  if (target.empty()) return false;
  host_->SetCaption(target);
  FileName = target;
  // After a backup was loaded, the .Bak already holds this content and the .Lad is the damaged one.
  if (!backupLoaded_ && FileExists(target)) CopyFiles(target, LadderBackupPath(target));
  if (!WriteWholeFile(target, StateBytes())) {
    host_->ShowInformation("Error OpenFile ", target);
    return false;
  }
  // Reached after a successful write only; a failed one leaves the ladder modified and the backup
  // still protected.
  Modified = false;
  backupLoaded_ = false;
  RescuedWorkSaved(target);
  return true;
}

// ---- Loading

bool TCadreLad::LoadLadder(const std::string& name) {
  // A missing or unreadable file returns false in silence, before the open ladder is touched.
  std::string bytes;
  if (!FileExists(name) || !ReadWholeFile(name, bytes)) return false;
  host_->BeginWaitCursor();
  ByteReader in(bytes);
  int32_t version = in.Int32();
  LoadDamaged = false;
  bool loaded = false;
  // An unrecognised file is reported while the current grid is still whole; ClearGrid runs once
  // the header has been accepted.
  if (RecognisedHeader(version, in)) {
    ClearGrid();
    bool ok = version == 2 ? ReadLadderImage(*this, in) : LoadLadderV1(in);
    if (!ok || LoadDamaged) {
      // The wait cursor ends before the user is asked anything, and a backup load brings its own.
      host_->EndWaitCursor();
      return OfferBackup(name);
    }
    FileVersion = version;
    Relayout();
    FileName = platform::resolvePath(name);  // the name as the file has it on disk, whatever the request's case
    Modified = false;
    ClearUndo();
    backupLoaded_ = false;
    loaded = true;
  } else {
    host_->ShowInformation("Erreur", "Fichier Ladder non Reconnu..");
  }
  // A file need not mark a current cell; the first one then takes the role.
  if (!Current && !Cells.empty()) SetCurrent(Cells.front().get());
  RefreshMnemonics();
  host_->SetCaption(FileName);
  host_->MakeVisible(Cells.empty() ? nullptr : Cells.front().get());
  host_->Repaint();
  host_->EndWaitCursor();
  return loaded;
}

// Offers the .Bak after damage was found. LoadLadder and this method call each other, but the
// backup of a backup is the same file, so a damaged .Bak is not offered again and the exchange
// ends there.
bool TCadreLad::OfferBackup(const std::string& name) {
  std::string backup = LadderBackupPath(name);
  bool offered = FileExists(backup) && !platform::sameFile(name, backup);
  bool loaded = false;
  if (!offered) {
    host_->ShowInformation("Erreur Chargement Fichier", "Impossible de Continuer !!");
  } else if (host_->AskYesNo("Erreur Chargement Fichier", "Voulez vous charger le fichier .BAK ?")) {
    loaded = LoadLadder(backup);
  }
  if (!loaded) {
    // The cells read before the damage make no grid: start over empty.
    NewLadder();
    return false;
  }
  // The ladder stays the .Lad: the next save writes it, and keeps the good .Bak as it is.
  FileName = name;
  // These settings must come after the load, which has just named the ladder after the backup and
  // marked it unmodified.
  host_->SetCaption(FileName);
  backupLoaded_ = true;
  Modified = true;
  return true;
}

// Each segment is stored as a comment, a number, a row count, one header record and ten records
// per row. Rows are built with AddRow, so the grid may be wider than the ten stored columns.
bool TCadreLad::LoadLadderV1(ByteReader& in) {
  int32_t segments;
  if (!ReadV1Segments(in, segments)) {
    LoadDamaged = true;
    return false;
  }
  // Takes the fields of a record that has no cell left in its row, so that the reader still moves
  // past it.
  Cellule scratch(this);
  for (int32_t s = 0; s < segments; ++s) {
    std::string comment = in.ShortString();
    int32_t number = in.Int32();
    int32_t rows = in.Int32();
    // The product is formed in 64 bits, so a huge row count cannot wrap round. Three rows need 31
    // records with the header, thus at least 403 bytes.
    if (!in.Ok() || rows < 0 || uint64_t(rows) * 10 + 1 > in.Remaining() / kMinRecordV1) {
      LoadDamaged = true;
      return false;
    }
    // A new segment always gets its own header row.
    AddRow(false, false);
    Cellule* header = CellAt(RowCount - 1, 0);
    uint8_t headerKind = in.Byte();
    // Read to get past the record and to find damage; the fields are then cleared and the header
    // is set up from the segment's own data.
    ReadV1Fields(*header, in);
    if (!in.Ok() || headerKind >= lk::FirstInvalidKind) {
      LoadDamaged = true;
      return false;
    }
    header->Clear(true);
    header->Kind = lk::SegmentStart;
    header->SegmentNumber = number;
    // The segment's comment goes into the third cell; the second is the one where PlaceElementRaw
    // refuses a comment.
    Cellule* note = header->Right ? header->Right->Right : nullptr;
    if (note) {
      note->Kind = lk::Comment;
      note->Operand = comment;
    }
    for (int32_t r = 0; r < rows; ++r) {
      AddRow(false, true);  // a refused row is read over the grid's last row
      int row = RowCount - 1;
      Cellule* target = CellAt(row, 0);
      for (int i = 0; i < 10; ++i) {
        uint8_t code = in.Byte();
        // A block record fills two cells, itself and the output half on its right, so the next
        // record skips the half already written.
        if (target && lk::IsBlockRight(target->Kind)) target = target->Right;
        Cellule& into = target ? *target : scratch;
        ReadV1Fields(into, in);
        if (!in.Ok() || code >= lk::FirstInvalidKind) {
          LoadDamaged = true;
          return false;
        }
        if (!target) continue;
        LookUpMnemonic(target);
        ConvertV1Record(code, target, row);
        target = target->Right;
      }
    }
  }
  // Replaces the numbers taken from the file.
  RenumberSegments();
  return true;
}

// The record's fields are already in target; here its kind is set and the content spread over the
// cells this grid uses. One old record may fill two cells or move to another, so the records of a
// row must arrive from left to right.
void TCadreLad::ConvertV1Record(uint8_t code, Cellule* target, int row) {
  Cellule* left = target->Left;
  Cellule* right = target->Right;
  switch (code) {
    case lk::SegmentStart:
      target->Clear(true);
      break;
    case lk::Coil: {
      // The coil moves from its stored place to the coil column of this grid. The cell before it
      // becomes wire if empty; if it is the right half of a block, it takes over the coil's
      // connection, operand and texts.
      Cellule* coil = CellAt(row, CoilColumnIndex());
      if (target != coil) CopyCellContent(*target, *coil);
      coil->Kind = lk::Coil;
      Cellule* before = coil->Left;
      if (before->IsEmpty()) {
        if (target != coil) target->Clear(true);
        before->Kind = lk::Wire;
      } else if (lk::IsBlockRight(before->Kind)) {
        before->Connection = coil->Connection;
        before->Operand = coil->Operand;
        before->Mnemonic = coil->Mnemonic;
        before->Comment = coil->Comment;
      }
      break;
    }
    case lk::BlockEntry:
      target->Kind = lk::BlockEntry;
      // A block too close to the coil column has no room for its output half, and just its left
      // cell is set.
      if (right && !right->CoilColumn && !right->LastColumn) {
        SetV1BlockOutput(*target, *right, lk::BlockFirstOutput);
        right->Operand = target->Operand;
      }
      break;
    case lk::BlockInput:
      target->Kind = lk::BlockInput;
      if (right && !right->CoilColumn && !right->LastColumn) SetV1BlockOutput(*target, *right, lk::BlockOutput);
      // The cell on the left held the operand of this input, so the block takes it over. Types 3
      // and 17 are power inputs and keep that cell as part of the rung; for other types it is
      // cleared.
      if (left) {
        target->Operand = left->Operand;
        if (target->InputType != 3 && target->InputType != 17) left->Clear(true);
      }
      switch (target->InputType) {
        case 3: case 17: target->Connection = lc::Power; break;
        case 9: target->Connection = lc::StringPin; target->PinVariable = "???"; break;
        // No pin on this row, so the connection stays as the file gave it.
        case 18: break;
        default: target->Connection = lc::NumericInput; target->PinVariable = "0"; break;
      }
      break;
    case 7:
    case 8:
    case 16:
      // Such a record directly after a block belongs to the block's output: operand and connection
      // move into the right half and the cell is emptied.
      if (left && lk::IsBlockRight(left->Kind)) {
        left->Operand = target->Operand;
        left->Connection = target->Connection;
        target->Clear(true);
      }
      break;
    case lk::OpenContact:
    case lk::ClosedContact:
    case lk::Wire:
    case lk::Comment:
    case lk::RisingEdge:
    case lk::FallingEdge:
      // A cell that already holds an element keeps it.
      if (target->IsEmpty()) target->Kind = code;
      break;
    default:  // no element of this grid
      break;
  }
}
