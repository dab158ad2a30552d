// Writing the scan lists.
#include "pascal/unittools/scanlists.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "pascal/unittools/scantables.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"

namespace {

using Lines = std::vector<std::string>;

// Turns the scan tables into text and writes the three list files. ScanKpuFiles hands each table
// to Blocks with a callback that appends the lines of one entry, found by its index; Blocks groups
// those lines under unit headers and returns the whole text. The tables must be filled beforehand,
// as the code here only reads them.
std::string VariableLine(const ScannedVariable& v) {
  if (pt::Strip(v.type) == pt::Array)
    return " " + v.name + " : Array[" + std::to_string(v.low) + ".." + std::to_string(v.high) + "] Of " +
           TypeCodeName(v.elemType) + ";";
  std::string line = " " + v.name + " : " + TypeCodeName(v.type);
  if (!v.initial.empty()) line += "=" + v.initial;
  return line + ";";
}

// A member M of type Integer gives "M : Integer;", and an array of it from 1 to 10 gives "M :
// Array [1..10] Of Integer;". When the elements are arrays themselves, their bounds are not at
// hand, so the type name stands in for them.
std::string MemberText(const KpuMember& m) {
  std::string text = m.name + " : ";
  switch (pt::Strip(m.type)) {
    case pt::Array:
      text += "Array [" + std::to_string(m.low) + ".." + std::to_string(m.high) + "] Of ";
      if (pt::Strip(m.elemType) != pt::Array) return text + TypeCodeName(m.elemType) + ";";
      return text + (m.typeName.empty() ? "**UnKnown** ;" : m.typeName + ";");
    case pt::OtherType:
      return text + m.typeName;
    default:
      return text + TypeCodeName(m.type) + ";";
  }
}

void AddTypeLines(const ScannedType& t, Lines& lines) {
  if (IsAliasType(t)) {
    // An alias is shown by its first member alone; t.name is not printed.
    lines.push_back(" " + MemberText(t.members[0]));
    return;
  }
  lines.push_back(" " + t.name + " = Record");
  for (const KpuMember& m : t.members) lines.push_back("  " + MemberText(m));
}

// The blocks of a table: runs of consecutive entries of the same unit, each line of an entry built by
// addLines, the lines of a block sorted when asked.
template <class Entry>
std::string Blocks(const std::vector<Entry>& table, bool sorted,
                   const std::function<void(size_t, Lines&)>& addLines) {
  // Only neighbouring entries are joined: units A, A, B, A give three blocks. The inner loop first
  // compares an entry with itself, so end moves on by at least one and the outer loop finishes.
  std::string text;
  for (size_t first = 0; first < table.size();) {
    size_t end = first;
    Lines lines;
    while (end < table.size() && table[end].unit == table[first].unit) addLines(end++, lines);
    // Case is ignored, and lines that differ only in case keep their table order.
    if (sorted)
      std::stable_sort(lines.begin(), lines.end(),
                       [](const std::string& a, const std::string& b) { return AnsiUpperCase(a) < AnsiUpperCase(b); });
    text += table[first].unit + ".Kpu\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    first = end;
  }
  return text;
}

}  // namespace

void ScanKpuFiles(const std::string& folder) {
  if (!FolderExists(ProjectFolder)) return;
  WriteWholeFile(folder + "/ScanProcs.txt", Blocks(ScannedRoutines, true, [](size_t i, Lines& lines) {
                   lines.push_back(" " + RoutineDeclaration(i));
                 }));
  WriteWholeFile(folder + "/ScanVar.txt", Blocks(ScannedVariables, true, [](size_t i, Lines& lines) {
                   lines.push_back(VariableLine(ScannedVariables[i]));
                 }));
  // Not sorted, because the member lines of a record must stay under its header line.
  WriteWholeFile(ProjectFolder + "/ScanType.txt", Blocks(ScannedTypes, false, [](size_t i, Lines& lines) {
                   AddTypeLines(ScannedTypes[i], lines);
                 }));
}
