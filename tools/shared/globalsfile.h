#pragma once
// The global-variable unit MVarglob.pas as its editor form reads it: "UNIT", "Interface", "VAR", the
// declaration lines, "BEGIN", the initialisation lines, "END.", one item a line (the unit's one writer,
// WriteGlobalsParts, writes it so).
#include <string>
#include <vector>

struct GlobalsText {
  std::vector<std::string> Declarations;
  std::vector<std::string> Initialisation;
};

// The first three lines are dropped; the lines up to one that is exactly "BEGIN" are declarations
// (without that line, the file's last line is not taken); the lines after it up to "END." or the end are
// the initialisation.
GlobalsText ParseGlobals(const std::string& content);

// Where a compile error at 1-based file line L of a composed file lies: the declarations' line L - 3, or,
// past "BEGIN", the initialisation's line L - (n + 4) for n declaration lines; kept inside the editor's
// lines.
struct GlobalsErrorPlace {
  bool Initialisation = false;
  int Line = 1;  // 1-based line of that editor
};
GlobalsErrorPlace PlaceGlobalsError(int fileLine, const GlobalsText& written);
