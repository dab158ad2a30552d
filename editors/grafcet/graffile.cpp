// Saving and loading grafcet files.
#include "editors/grafcet/graffile.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/paths.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/files/unitfiles.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"

using grafcet::Cellule;

namespace {

// Smallest records: a cell with an empty text (only the last one read may be a damaged kind byte
// alone), a version-1 cell with no lines.
constexpr int64_t kMinRecord = 9;
// One byte of kind, four of step number and four of line count.
constexpr int64_t kMinRecordV1 = 9;

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(platform::resolvePath(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Rows of empty cells, laid out once.
void AddEmptyRows(TCadreGraf& grid, int32_t rows) {
  grid.Cells.reserve(grid.Cells.size() + static_cast<size_t>(rows) * grid.ColCount);
  for (int64_t i = 0; i < int64_t(rows) * grid.ColCount; ++i) grid.Cells.push_back(grid.NewCell());
  grid.RowCount += rows;
  grid.LayoutCells();
}

bool ReadUses(TCadreGraf& grid, ByteReader& in, bool shortStrings) {
  int32_t n = in.Int32();
  // Each name takes at least its length field, one byte or four, so a count the data cannot hold
  // is refused before the list grows: 40 bytes left allow at most 10 long names.
  if (!in.Ok() || n < 0 || n > static_cast<int64_t>(in.Remaining()) / (shortStrings ? 1 : 4)) return false;
  for (int32_t i = 0; i < n; ++i) grid.UsesList.push_back(shortStrings ? in.ShortString() : in.String());
  return in.Ok();
}

// Version-1 body: unit names, the cell count, then each cell with its text as lines.
bool ReadVersion1(TCadreGraf& grid, ByteReader& in) {
  if (!ReadUses(grid, in, true)) return false;
  int32_t count = in.Int32();
  if (!in.Ok() || count < 0 || count > static_cast<int64_t>(in.Remaining()) / kMinRecordV1) return false;
  // This format stores no row count, so it is derived from the cell count. With 16 columns, 32
  // cells and 40 cells both give 3 rows, and at least one cell stays spare at the end.
  AddEmptyRows(grid, count / 16 + 1);
  for (int32_t i = 0; i < count; ++i) {
    Cellule& cell = *grid.Cells[static_cast<size_t>(i)];
    cell.Kind = in.Byte();
    cell.StepNumber = in.Int32();
    cell.StepNumberText = std::to_string(cell.StepNumber);
    int32_t lines = in.Int32();
    // Each line takes at least its length byte, which bounds the count by the bytes left.
    if (!in.Ok() || lines < 0 || lines > static_cast<int64_t>(in.Remaining())) return false;
    std::string text;
    for (int32_t l = 0; l < lines; ++l) {
      if (l > 0) text += "\r\n";
      text += in.ShortString();
    }
    cell.Text = cell.Hint = text;
    // A kind the grid does not know would be saved as a damaged record: refuse it here.
    if (!in.Ok() || cell.Kind >= gkFirstDamaged) return false;
    if (cell.IsStep() && !grid.MarkStepUsed(cell.StepNumber)) return false;
  }
  return true;
}

// The damaged file's backup is offered; without it the user is told that loading cannot go on.
bool OfferBackup(TCadreGraf& grid, const std::string& path) {
  GrafcetHost& host = grid.Host();
  std::string backup = GrafcetBackupPath(path);
  bool loaded = false;
  // LoadGrafcet comes back here when the backup is damaged too. The backup path of a .Bak file is
  // that file itself, so the sameFile test ends the recursion with the message below.
  if (GrafFileExists(backup) && !platform::sameFile(path, backup)) {
    if (host.AskYesNo("Erreur Chargement Fichier", "Voulez vous charger le fichier .BAK ?"))
      loaded = LoadGrafcet(grid, backup);
  } else {
    host.ShowInformation("Erreur Chargement Fichier", "Impossible de Continuer !!");
  }
  if (!loaded) {
    // The partly read grid must not be saved over any file by a plain Save.
    grid.FileName.clear();
    host.SetCaption("");
    if (!grid.Current && !grid.Cells.empty()) grid.SetCurrent(grid.Cells.front().get());
    host.Repaint();
  }
  return loaded;
}

}  // namespace

// A chart charts/Pump.Gr7 gives charts/Pump.Bak, whether or not the folder comes with its closing
// separator.
std::string GrafcetBackupPath(const std::string& fileName) {
  std::string folder = FileFolder(fileName);
  std::string base = FileNameNoExt(fileName) + ".Bak";
  if (folder.empty()) return base;
  return folder.back() == '/' || folder.back() == '\\' ? folder + base : folder + "/" + base;
}

// The base name becomes GrafName, under which the compiled unit is reloaded. Only ASCII letters,
// digits and underscores pass, and no digit in front: Pump_2 is accepted, 2Pump is not.
bool IsGrafcetIdentifier(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (unsigned char c : name)
    if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

bool GrafFileExists(const std::string& path) { return access(platform::resolvePath(path).c_str(), F_OK) == 0; }

// ---- Records

void WriteGrafcetCell(const Cellule& cell, ByteWriter& out) {
  // ReadGrafcetCell must read these fields in the same order. Hint is not stored because loading
  // rebuilds it from the text.
  out.Byte(cell.Kind);
  out.Int32(cell.StepNumber);
  out.String(cell.Text);
}

bool ReadGrafcetCell(TCadreGraf& grid, Cellule& cell, ByteReader& in) {
  uint8_t kind = in.Byte();
  if (!in.Ok() || kind >= gkFirstDamaged) {
    grid.Damaged = true;
    return false;
  }
  int32_t number = in.Int32();
  std::string text = in.String();
  // The whole record is read and checked before the cell is touched. A step number outside the
  // table is damage, while a repeated one passes, since marking it twice changes nothing.
  if (!in.Ok() || (IsStepKind(kind) && !grid.MarkStepUsed(number))) {
    grid.Damaged = true;
    return false;
  }
  cell.Kind = kind;
  cell.Text = kind == gkEmpty ? std::string() : std::move(text);
  cell.Hint = cell.Text;
  // PlaceCell leaves the old number in a step it empties, so a record can carry a leftover. It is
  // dropped here for kinds that are not steps.
  cell.StepNumber = IsStepKind(kind) ? number : 0;
  cell.StepNumberText = IsStepKind(kind) ? std::to_string(number) : std::string();
  return true;
}

// The image made without uses must be read back with the same flag, or the reader would take cell
// records for the name list.
std::string GrafcetImage(const TCadreGraf& grid, bool withUses) {
  ByteWriter out;
  out.Int32(GrafcetFileVersion);
  out.Int32(grid.RowCount);
  out.Int32(grid.ColCount);
  if (withUses) {
    out.Int32(static_cast<int32_t>(grid.UsesList.size()));
    for (const auto& name : grid.UsesList) out.String(name);
  }
  for (const auto& cell : grid.Cells) WriteGrafcetCell(*cell, out);
  return std::move(out.Bytes());
}

bool ReadGrafcetCells(TCadreGraf& grid, ByteReader& in, bool withUses) {
  grid.ClearCells();
  // The caller has already read the version. The size test below rounds up to let a lone damaged
  // kind byte through to ReadGrafcetCell: 19 bytes admit (19 + 8) / 9 = 3 cells, two whole records
  // and that byte. The names are read last, once the counts have passed.
  int32_t rows = in.Int32();
  int32_t columns = in.Int32();
  // Counts that the data cannot hold are damage.
  if (!in.Ok() || rows < 1 || columns < 1 ||
      int64_t(rows) * columns > (int64_t(in.Remaining()) + kMinRecord - 1) / kMinRecord ||
      (withUses && !ReadUses(grid, in, false))) {
    grid.Damaged = true;
    return false;
  }
  // Set before the rows are added, because AddEmptyRows sizes them by ColCount.
  grid.ColCount = columns;
  AddEmptyRows(grid, rows);
  for (auto& cell : grid.Cells)
    if (!ReadGrafcetCell(grid, *cell, in)) return false;
  return true;
}

// ---- Saving

std::string AskGrafcetFileName(TCadreGraf& grid) {
  GrafcetHost& host = grid.Host();
  std::string path;
  for (;;) {
    path = host.SelectSaveFile("Sauvegarde GRAFCET", "Fichiers Grafcet", "*.Gr7", ProjectFolder);
    std::string base = FileNameNoExt(path);
    if (path.empty() || base.empty()) return {};
    // A name that is no identifier opens the dialog again; giving up or declining a question
    // returns an empty name.
    if (!IsGrafcetIdentifier(base)) continue;
    std::string stem = ProjectFolder + "/" + base;
    if (host.RefuseHeldUnit(stem)) return {};
    // A ladder, a grafcet or a Pascal unit of that name would make or be the same unit: another one goes
    // only when the user agrees (the grafcet's own file is its own to write).
    const std::string replaced = ReplacedUnitFile(stem, {".Lad", ".Gr7", ".Pas"}, {grid.FileName, path});
    if (!replaced.empty()) {
      if (!host.AskYesNo(ReplacedFileCaption(replaced), "Ecraser ce fichier ?")) return {};
      if (AsciiUpper(FileExtension(replaced)) == ".PAS") grid.PasOverwriteAllowed = replaced;
    }
    break;
  }
  host.ProjectFilesChanged();
  if (FileExtension(path).empty()) path += ".Gr7";
  return path;
}

bool SaveGrafcet(TCadreGraf& grid, const std::string& name) {
  GrafcetHost& host = grid.Host();
  if (grid.FileVersion == 1 &&
      !host.AskYesNo("Fichier Grafcet chargé en Version 1", "Confirmez la sauvegarde en Version 2 ?"))
    return false;
  // An empty name, or a grid that has none yet, opens the dialog. Otherwise the file written is
  // grid.FileName, whatever name holds.
  std::string target = name.empty() || grid.FileName.empty() ? AskGrafcetFileName(grid) : grid.FileName;
  if (target.empty()) return false;
  host.SetCaption(target);
  grid.FileName = target;
  std::string backup = GrafcetBackupPath(target);
  // Copied before the file is overwritten, so the backup keeps the state saved before this one. A
  // chart loaded from its .Bak is its own backup and is not copied.
  if (GrafFileExists(target) && !platform::sameFile(target, backup)) CopyFiles(target, backup);
  if (!WriteWholeFile(target, GrafcetImage(grid, true))) {
    host.ShowInformation("Error OpenFile ", target);
    return false;
  }
  grid.Modified = false;
  RescuedWorkSaved(target);
  return true;
}

// ---- Loading

bool LoadGrafcet(TCadreGraf& grid, const std::string& requested) {
  if (!GrafFileExists(requested)) return false;
  const std::string fileName = platform::resolvePath(requested);  // the name as the file has it on disk
  GrafcetHost& host = grid.Host();
  std::string bytes;
  if (!ReadWholeFile(fileName, bytes)) {
    host.ShowInformation("Error OpenFile ", fileName);
    return false;
  }
  ByteReader in(bytes);
  int32_t version = in.Int32();
  // Checked before the grid is touched: an unknown file leaves the present chart as it was.
  if (version != 1 && version != 2) {
    host.ShowInformation("Erreur", "Fichier Grafcet non Reconnu..");
    return false;
  }
  host.BeginWaitCursor();
  // Cleared before reading, because each step read marks its number here.
  grid.UsedSteps.fill(0);
  grid.Damaged = false;
  grid.ScrollTo(0, 0);
  host.SetCaption(fileName);
  bool whole;
  if (version == 2) {
    whole = ReadGrafcetCells(grid, in, true);
  } else {
    grid.ClearCells();
    whole = ReadVersion1(grid, in);
    grid.Damaged = !whole;
  }
  if (!whole) {
    // A failed read still leaves one row, so that OfferBackup has a cell to make current.
    if (grid.Cells.empty()) grid.AddRow(false);
    host.EndWaitCursor();
    return OfferBackup(grid, fileName);
  }
  grid.FileVersion = version;
  grid.LayoutCells();
  grid.FileName = fileName;
  // Reset after LayoutCells, which sets Modified.
  grid.Modified = false;
  // The undo states belong to the chart that was just replaced.
  grid.DropUndo();
  grid.GrafName = FileNameNoExt(grid.FileName);
  if (!grid.Current && !grid.Cells.empty()) grid.SetCurrent(grid.Cells.front().get());
  host.Repaint();
  host.EndWaitCursor();
  return true;
}
