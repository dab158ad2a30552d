/*
 * Turns the reference files of the project's programs into a table of names and the places that
 * use them, and derives the outputs from it. BuildCrossReferences makes the table; CrossRefRows
 * joins it with the shared Mnemonics as they stand at the call, and MakeUsageReport splits a list
 * of globals, such as the one from AllGlobalNames, into used and unused. The rows become either
 * tab-separated file text, which LoadCrossRefFile can read back, or a padded table for printing.
 */
#include "ide/xref/crossrefs.h"

#include <algorithm>

#include "pascal/kpu/typecodes.h"
#include "platform/paths.h"
#include "platform/replacefile.h"
#include "unit32/files/filehandle.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/project/mnemonics.h"
#include "unit32/project/namelist.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/project/textroutines.h"

namespace {

// Upper case, because names are compared after BuildCrossReferences has upper-cased the line.
constexpr const char* BuiltinNames[] = {"POTENTIEL", "WINAPPARITION"};

// The identifier a reference starts with: before any index, field or bit.
std::string BaseName(const std::string& reference) {
  // With none of these characters present the search gives npos and substr returns the whole
  // reference; "WINAPPARITION[2]" gives "WINAPPARITION".
  return reference.substr(0, reference.find_first_of("[.^"));
}

bool IsBuiltin(const std::string& name) {
  const std::string base = BaseName(name);
  return std::any_of(std::begin(BuiltinNames), std::end(BuiltinNames), [&](const char* b) { return base == b; });
}

std::string PadTo(const std::string& text, size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

std::vector<std::string> SortedUnique(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  // unique drops only neighbouring duplicates, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace

std::vector<std::string> ReferenceFilePrograms() {
  std::vector<std::string> programs;
  ListFileNames(programs, ProjectFolder + "/*.Ref");
  return programs;
}

TripleStr BuildCrossReferences(const std::vector<std::string>& programs) {
  TripleStr table;
  for (const std::string& program : programs) {
    TextFile file;
    // A program whose reference file cannot be opened adds nothing, and the others still count.
    if (!file.reset(ProjectFolder + "/" + program + ".ref")) continue;
    std::string line;
    while (file.readLine(line)) {
      // Trimming comes before the test for "*", which looks only at the first character.
      line = AnsiUpperCase(TrimBlanks(line));
      const bool assigned = !line.empty() && line[0] == '*';
      const std::string name = assigned ? line.substr(1) : line;
      // A line holding just "*" leaves an empty name and is skipped here.
      if (name.empty() || IsBuiltin(name)) continue;
      // In program P1 the line "*niveau" gives the name NIVEAU with the place "(P1)", a plain
      // "niveau" the place "P1"; a file with both lines adds both places.
      const std::string place = assigned ? "(" + program + ")" : program;
      if (TTripleStr* entry = table.FindByVariable(name))
        entry->Mnemonic += "," + place;
      else
        table.AddMnemonic(name, place, "");
    }
  }
  return table;
}

std::vector<CrossRefRow> CrossRefRows(const TripleStr& table) {
  std::vector<CrossRefRow> rows;
  for (int i = 0; i < table.Count(); ++i) {
    const std::string name = table.GetVariable(i);
    const int m = Mnemonics.IndexOfVariable(name);
    rows.push_back({name, Mnemonics.GetMnemonic(m), table.GetMnemonic(i), Mnemonics.GetComment(m)});
  }
  // Names compare byte by byte, and rows with equal names keep their table order.
  std::stable_sort(rows.begin(), rows.end(), [](const CrossRefRow& a, const CrossRefRow& b) { return a.Variable < b.Variable; });
  return rows;
}

UsageReport MakeUsageReport(const TripleStr& table, const std::vector<std::string>& globals) {
  NameList all;
  for (const std::string& g : globals) all.Add(g);
  // Flags are set by position in the name list and read by position in globals, so both must
  // number the names alike.
  std::vector<bool> used(globals.size(), false);
  UsageReport report;
  for (int i = 0; i < table.Count(); ++i) {
    const std::string name = table.GetVariable(i);
    // The table keeps indexed elements as they were written, so "TABLE[3]" is cut to "TABLE"
    // before the lookup; a name without "[" stays whole.
    const int g = all.IndexOf(name.substr(0, name.find('[')));
    // Names that are not globals are passed over, and a second element of an array already marked
    // adds no second entry.
    if (g < 0 || used[size_t(g)]) continue;
    used[size_t(g)] = true;
    report.Used.push_back(all[g]);
  }
  for (size_t g = 0; g < globals.size(); ++g)
    if (!used[g]) report.NotUsed.push_back(globals[g]);
  report.Used = SortedUnique(report.Used);
  report.NotUsed = SortedUnique(report.NotUsed);
  return report;
}

std::vector<std::string> AllGlobalNames() {
  // This renews the shared pick lists, not a private copy, so an open variable list picks up the
  // change as well.
  RebuildGlobalVarLists();
  std::vector<std::string> names;
  for (std::string name : GlobalVarNames.Names()) {
    // The pick lists show an array by its first element; "TABLE[1]" becomes "TABLE", the form
    // MakeUsageReport looks up.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "[1]") == 0) name.resize(name.size() - 3);
    names.push_back(name);
  }
  // The pick lists leave Byte arrays out.
  NameList byteArrays;
  ListKpuArrayVars(ProjectFolder + "/MVARGLOB.Kpu", byteArrays, pt::Byte);
  names.insert(names.end(), byteArrays.Names().begin(), byteArrays.Names().end());
  return names;
}

std::string CrossRefFileText(const std::vector<CrossRefRow>& rows, const std::string& variableHeader,
                             const std::string& mnemonicHeader, const std::string& placeHeader) {
  std::string text = PadTo(variableHeader, 15) + '\t';
  text = PadTo(text + mnemonicHeader, 30) + '\t' + placeHeader + "\r\n";
  for (const CrossRefRow& row : rows) {
    std::string line = PadTo(row.Variable, 30) + '\t';
    // The width counts the whole line so far: a 6-character variable is padded to 30, the tab
    // makes 31, and a 2-character mnemonic brings 33, so 12 blanks follow. Longer texts are not
    // cut; the tabs still separate the fields.
    line = PadTo(line + row.Mnemonic, 45) + '\t' + row.Programs + '\t' + row.Comment;
    text += line + "\r\n";
  }
  return text;
}

bool WriteCrossRefFile(const std::string& path, const std::string& text) {
  // replaceFile returns 0 on success.
  return platform::replaceFile(platform::resolvePath(path), text) == 0;
}

std::vector<CrossRefRow> LoadCrossRefFile(const std::string& path) {
  std::vector<CrossRefRow> rows;
  TextFile file;
  if (!file.reset(path)) return rows;
  std::string line;
  // The flag is cleared in the loop's step, which continue also reaches, so exactly the first line
  // is skipped.
  for (bool header = true; file.readLine(line); header = false) {
    if (header) continue;
    std::string fields[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
      // The fourth field takes the rest of the line, so tabs inside a comment survive; a line with
      // fewer tabs leaves its remaining fields empty.
      const size_t tab = i < 3 ? line.find('\t', start) : std::string::npos;
      fields[i] = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    // Only the blanks on the right of a mnemonic are padding, so leading ones are kept; programs
    // and comment were written without padding.
    rows.push_back({TrimBlanks(fields[0]), TrimRight(fields[1]), fields[2], fields[3]});
  }
  return rows;
}

std::string CrossRefPrintText(const std::vector<CrossRefRow>& rows, const std::string& variableHeader,
                              const std::string& mnemonicHeader, const std::string& placeHeader) {
  // The extra 1 is the blank after each header. "Variable" needs 9 columns, and a 12-character
  // name widens the column to 12.
  size_t variableWidth = variableHeader.size() + 1, mnemonicWidth = mnemonicHeader.size() + 1;
  for (const CrossRefRow& row : rows) {
    variableWidth = std::max(variableWidth, row.Variable.size());
    mnemonicWidth = std::max(mnemonicWidth, row.Mnemonic.size());
  }
  std::string text = PadTo(variableHeader + " ", variableWidth) + PadTo(mnemonicHeader + " ", mnemonicWidth) + placeHeader + "\r\n";
  for (const CrossRefRow& row : rows)
    text += PadTo(row.Variable, variableWidth) + " " + PadTo(row.Mnemonic, mnemonicWidth) + " " + row.Programs + "\r\n";
  return text;
}
