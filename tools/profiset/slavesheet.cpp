/*
 * Keeps two views of the slave list in step, row by row: the text cells of the grid and the typed
 * records of the table. ShowRecords fills cells from records, AddRow appends a head or module read
 * from a GSD file to both, and CellEdited, DropVariable and EraseRows carry changes through to
 * both. A row counts as free while its description cell is empty, and a head's modules carry its
 * station number in the rows below it. Adding, editing, dropping and erasing set the modified
 * flag, which ShowRecords clears.
 */
#include "tools/profiset/slavesheet.h"

#include <cmath>
#include <optional>

#include "tools/profiset/driverunit.h"
#include "tools/profiset/gsd/gsdread.h"
#include "tools/profiset/gsd/gsdtokenizer.h"
#include "unit32/dictionary/traduit.h"

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A decimal integer as typed (blanks around allowed); nothing otherwise.
std::optional<int> Number(const std::string& text) {
  std::string s = Trim(text);
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  // The limit of nine characters, sign included, keeps std::stoi within a 32-bit int: "999999999"
  // passes, ten characters give nothing. A lone sign or a blank text has no digit and gives
  // nothing either.
  if (i == s.size() || s.size() > 9) return std::nullopt;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return std::nullopt;
  return std::stoi(s);
}

// The file name before its first dot, upper-cased, folder left out (either separator).
std::string GsdBaseName(const std::string& path) {
  // "C:\gsd\abc.v1.gsd" gives "ABC". AddRow compares these names, so a module still finds its head
  // when folder, case or ending differ.
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return GsdUpper(name.substr(0, name.find('.')));
}

}  // namespace

SlaveSheet::SlaveSheet() { Clear(); }

// Row 0 loses only its texts, as ClearRecord ignores it. The sheet counts as modified afterwards,
// because ClearRecord sets the flag.
void SlaveSheet::Clear() {
  for (int row = 0; row <= SlaveTable::Rows; ++row)
    for (int col = 0; col < SlaveColumns; ++col) Cell(col, row).clear();
  for (int row = 1; row <= SlaveTable::Rows; ++row) {
    Cell(ColRow, row) = std::to_string(row);
    ClearRecord(row);
  }
}

void SlaveSheet::ClearRecord(int row) {
  if (row < 1 || row > SlaveTable::Rows) return;
  table.Row(row).Clear();
  modified = true;
}

// A row whose record has station 0 is skipped with its cells as they stand, so texts of a former
// table must be cleared beforehand.
void SlaveSheet::ShowRecords() {
  for (int i = 1; i <= SlaveTable::Rows; ++i) {
    const SlaveRecord& r = table.Row(i);
    if (r.Station() == 0) continue;
    if (r.Head()) {
      Cell(ColType, i) = HeadType;
      Cell(ColWatchdog, i) = std::to_string(r.Watchdog());
    }
    Cell(ColStation, i) = std::to_string(r.Station());
    Cell(ColDescription, i) = r.Description();
    Cell(ColWord, i) = r.PlcWord();
    Cell(ColCommand, i) = r.Command();
    Cell(ColComment, i) = r.Comment();
    Cell(ColParams, i) = r.ParamText();
    if (r.Inputs() != 0) {
      Cell(ColType, i) = "Input";
      Cell(ColBytes, i) = std::to_string(r.Inputs());
    } else if (r.Outputs() != 0) {
      Cell(ColType, i) = "OutPut";
      Cell(ColBytes, i) = std::to_string(r.Outputs());
    }
    // A record with both directions spreads over two rows: 4 inputs and 2 outputs show as 4 in row
    // i and 2 in row i + 1. If the record below has a station of its own, the next pass writes its
    // texts over these. The last row has no row below and shows the inputs alone.
    if (r.Inputs() != 0 && r.Outputs() != 0 && i < SlaveTable::Rows) {
      Cell(ColStation, i + 1) = std::to_string(r.Station());
      Cell(ColDescription, i + 1) = r.Description();
      Cell(ColType, i + 1) = "OutPut";
      Cell(ColBytes, i + 1) = std::to_string(r.Outputs());
    }
  }
  modified = false;
}

// Counts on from the highest number and leaves gaps unfilled: stations 3 and 7 give 8. An empty
// grid gives 2, since the search starts from 1.
int SlaveSheet::NextStationNumber() const {
  int highest = 1;
  for (int row = 1; row <= SlaveTable::Rows; ++row)
    if (std::optional<int> n = Number(Cell(ColStation, row)); n && *n > highest) highest = *n;
  return highest + 1;
}

int SlaveSheet::FreeRows() const {
  int n = 0;
  for (int row = 1; row <= SlaveTable::Rows; ++row) n += Cell(ColDescription, row).empty() ? 1 : 0;
  return n;
}

// A gap left by EraseRows is found before the rows after it; 0 means the grid is full.
int SlaveSheet::FirstFreeRow() const {
  for (int row = 1; row <= SlaveTable::Rows; ++row)
    if (Cell(ColDescription, row).empty()) return row;
  return 0;
}

bool SlaveSheet::StationNumberUsed(int n) const {
  for (int row = 1; row <= SlaveTable::Rows; ++row)
    if (Number(Cell(ColStation, row)) == n) return true;
  return false;
}

void SlaveSheet::RenumberStation(int from, int to) {
  if (from == 0 || to == 0) return;
  for (int row = 1; row <= SlaveTable::Rows; ++row)
    if (Number(Cell(ColStation, row)) == from) {
      Cell(ColStation, row) = std::to_string(to);
      table.Row(row).SetStation(to);
    }
}

// The station is read from the cell, and its module rows, this one included, get the name in both
// cell and record. Heads are left out.
void SlaveSheet::PropagateCommand(int row, const std::string& name) {
  std::optional<int> station = Number(Cell(ColStation, row));
  if (!station || *station <= 0) return;
  for (int r = 1; r <= SlaveTable::Rows; ++r)
    if (!HeadRow(r) && Number(Cell(ColStation, r)) == *station) {
      Cell(ColCommand, r) = name;
      table.Row(r).SetCommand(name);
    }
}

// Works from the cell, not from an argument, so CellEdited must have stored the new text first.
// The count is the number of commas plus one: "1,2,3" gives 3, and a blank text gives 0.
void SlaveSheet::ParsePrmText(int row) {
  const std::string text = Trim(Cell(ColParams, row));
  SlaveRecord& r = table.Row(row);
  r.SetParamCount(0);
  r.SetParamText("");
  if (text.empty()) return;
  r.SetParamText(text);
  int commas = 0;
  for (char c : text) commas += c == ',' ? 1 : 0;
  r.SetParamCount(commas + 1);
}

void SlaveSheet::EraseRows(int row) {
  auto erase = [this](int r) {
    for (int col = 1; col < SlaveColumns; ++col) Cell(col, r).clear();
    ClearRecord(r);
  };
  if (!HeadRow(row)) {
    erase(row);
    return;
  }
  // Taken before erase(row) clears the record that holds it. The loop ends at the first row with
  // another number, so only modules directly below the head go with it.
  const int station = table.Row(row).Station();
  erase(row);
  for (int r = row + 1; r <= SlaveTable::Rows && table.Row(r).Station() == station; ++r) erase(r);
}

bool SlaveSheet::GridIsEmpty() const {
  for (int row = 1; row <= SlaveTable::Rows; ++row)
    if (!Trim(Cell(ColStation, row)).empty()) return false;
  return true;
}

// The checks come before the first write, so a refusal leaves cells and records as they were; an
// empty refusal means the row was added.
SheetRefusal SlaveSheet::AddRow(const std::string& path, const std::string& item, bool head) {
  const int r = FirstFreeRow();
  if (r == 0) return {FrenchText("Erreur"), FrenchText("Table des esclaves pleine !")};
  SlaveRecord& rec = table.Row(r);
  GsdModuleConfig config;
  GsdParams params;
  if (head) {
    if (HeadRow(r - 1)) return {FrenchText("Erreur"), FrenchText("Déjà une Tete de Bus présente !")};
    const int station = NextStationNumber();
    if (station > MaxStation) return {FrenchText("Erreur"), FrenchText("Plus de numéro d'équipement libre !")};
    // User_Prm_Data_Len without User_Prm_Data: the constants define the bytes.
    params = ReadUserPrmData(path, ReadUserPrmDataLen(path));
    if (params.error.empty() && params.count == 0) params = ReadExtUserPrmDataConst(path);
    if (!params.error.empty()) return {FrenchText("Erreur"), params.error};
    Cell(ColStation, r) = std::to_string(station);
    rec.SetHead(true);
    rec.SetParamCount(params.count);
    rec.SetParamText(params.text);
    Cell(ColType, r) = HeadType;
    Cell(ColWatchdog, r) = "0";
    rec.SetWatchdog(0);
    rec.SetMinSlaveInterval(ReadMinSlaveInterval(path));
  } else {
    // Climbs to the nearest head above the free row. A module is accepted only if that head comes
    // from a GSD file of the same base name.
    int h = r;
    while (h > 1 && !table.Row(h).Head()) --h;
    if (!table.Row(h).Head() || GsdBaseName(table.Row(h).GsdPath()) != GsdBaseName(path))
      return {FrenchText("Erreur"), FrenchText("Tete de Bus Absente !")};
    // A compact station takes one module, directly below its head.
    if (!modular && !HeadRow(r - 1)) return {FrenchText("Station Compacte"), FrenchText("Ajout Impossible !")};
    config = DecodeModuleConfig(path, item);  // the GSD name as it stands, blanks included
    if (!config.error.empty()) return {FrenchText("Erreur"), config.error};
    // A module with both directions needs two rows. Row r still counts as free here, as its
    // description is not yet written, hence 2 and not 1.
    if (config.inputs > 0 && config.outputs > 0 && FreeRows() < 2)
      return {FrenchText("Erreur"), FrenchText("Table des esclaves pleine !")};
    // The row above is filled, because r is the first free one, so the number passes down from the
    // head.
    Cell(ColStation, r) = Cell(ColStation, r - 1);
    rec.SetHead(false);
    Cell(ColType, r).clear();
  }
  Cell(ColDescription, r) = Trim(item);
  rec.SetStation(Number(Cell(ColStation, r)).value_or(0));
  rec.SetComment(vendor);
  rec.SetIdentNumber(ReadIdentNumber(path));
  rec.SetGsdPath(path);
  rec.SetDescription(item);
  if (!head) {
    rec.SetConfigText(config.config);
    rec.SetParamCount(config.paramCount);
    rec.SetParamText(config.paramText);
    // With both directions this row keeps the inputs only; the outputs go to a second row below.
    if (config.inputs > 0) {
      Cell(ColType, r) = "Input";
      Cell(ColBytes, r) = std::to_string(config.inputs);
      rec.SetInputs(config.inputs);
    } else if (config.outputs > 0) {
      Cell(ColType, r) = "Output";
      Cell(ColBytes, r) = std::to_string(config.outputs);
      rec.SetOutputs(config.outputs);
    }
    if (config.inputs > 0 && config.outputs > 0) {
      // Row r now has its description, so this finds the next free row; the FreeRows check above
      // ensures there is one.
      const int p = FirstFreeRow();
      for (int col = ColStation; col <= ColWatchdog; ++col) Cell(col, p) = Cell(col, r);
      Cell(ColType, p) = "Output";
      Cell(ColBytes, p) = std::to_string(config.outputs);
      SlaveRecord& out = table.Row(p);
      out.SetStation(rec.Station());
      out.SetGsdPath(path);
      out.SetIdentNumber(rec.IdentNumber());
      out.SetDescription(item);
      out.SetComment(vendor);
      out.SetInputs(0);
      out.SetOutputs(config.outputs);
    }
    if (config.inputs == 0 && config.outputs == 0) {
      Cell(ColType, r) = "None";
      Cell(ColBytes, r) = "0";
      rec.SetInputs(0);
      rec.SetOutputs(0);
    }
  }
  Cell(ColComment, r) = vendor;
  Cell(ColParams, r) = rec.ParamText();
  modified = true;
  return {};
}

bool SlaveSheet::Editable(int col, int row) const {
  if (row < 1 || row > SlaveTable::Rows) return false;
  if (HeadRow(row)) return col == ColStation || col == ColWatchdog || col == ColComment || col == ColParams;
  return col == ColStation || col == ColBytes || col == ColWord || col == ColCommand || col == ColComment ||
         col == ColParams;
}

// The text goes into the cell first and is checked afterwards; a refusal puts the former value
// back and returns false. The renumberAll question is asked only when other rows still carry the
// former station.
bool SlaveSheet::CellEdited(int col, int row, const std::string& text, int formerStation,
                            const std::function<bool()>& renumberAll) {
  if (row < 1 || row > SlaveTable::Rows) return false;
  SlaveRecord& r = table.Row(row);
  // Station, bytes and watchdog come from the record, which holds the last accepted number
  // whatever the cell shows. Station 0 goes back to an empty cell.
  const std::string former = [&] {
    switch (col) {
      case ColStation: return r.Station() ? std::to_string(r.Station()) : std::string();
      case ColBytes: return Cell(ColType, row) == "Input" ? std::to_string(r.Inputs()) : std::to_string(r.Outputs());
      case ColWatchdog: return std::to_string(r.Watchdog());
      default: return Cell(col, row);
    }
  }();
  Cell(col, row) = text;
  std::optional<int> n = Number(text);
  auto refuse = [&] {
    Cell(col, row) = former;
    return false;
  };
  if (Trim(text).size() > GsdTextLimit) return refuse();  // the record's texts are short strings
  modified = true;
  switch (col) {
    case ColStation:
      if (!n || *n < 1 || *n > MaxStation) return refuse();
      // This cell already holds the new number, so a hit means another row. Changing one of three
      // rows from 3 to 7 asks; on yes the other two follow, on no they keep 3.
      if (formerStation != 0 && formerStation != *n && StationNumberUsed(formerStation) && renumberAll())
        RenumberStation(formerStation, *n);
      r.SetStation(*n);
      break;
    case ColDescription: r.SetDescription(text); break;
    case ColBytes:
      if (!n || *n < 0 || *n > DriverBufferBytes) return refuse();
      // Any type other than "Input" counts as outputs, so the spelling "OutPut" or "Output" makes
      // no difference here.
      if (Cell(ColType, row) == "Input") r.SetInputs(*n);
      else r.SetOutputs(*n);
      break;
    case ColWord: r.SetPlcWord(text); break;
    case ColCommand:
      r.SetCommand(text);
      PropagateCommand(row, text);
      break;
    case ColWatchdog:
      if (!n || *n < 0 || *n > MaxWatchdog) return refuse();
      r.SetWatchdog(*n);
      break;
    case ColComment: r.SetComment(text); break;
    case ColParams: ParsePrmText(row); break;
    default: break;
  }
  return true;
}

bool SlaveSheet::DropVariable(int col, int row, const std::string& name) {
  // Variables land only on module rows with a station; a free row has station 0 and refuses the
  // drop.
  if ((col != ColWord && col != ColCommand) || row < 1 || row > SlaveTable::Rows || HeadRow(row) ||
      table.Row(row).Station() == 0)
    return false;
  Cell(col, row) = name;
  if (col == ColWord) table.Row(row).SetPlcWord(name);
  else table.Row(row).SetCommand(name);
  modified = true;
  return true;
}

// Rounds to the nearest integer, then down to a step the period may take: 2 at least, even numbers
// up to 10, tens above. So 0.4 gives 2, 7 gives 6 by clearing the lowest bit, and 47 gives 40.
int NormalisePeriod(double value) {
  long p = std::lround(value);
  if (p < 2) return 2;
  if (p <= 10) return static_cast<int>(p & ~1L);
  return static_cast<int>(p - p % 10);
}
