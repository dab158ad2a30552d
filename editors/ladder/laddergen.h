#pragma once
// Translation of a ladder grid into a unit of the Pascal dialect: each segment (rung) becomes a few
// statements of the unit's main block, function blocks and edge contacts become object instances,
// program boxes become functions of the unit.
#include <cstdint>
#include <string>
#include <vector>

class Cellule;
class TCadreLad;

struct BodyLineSegment {
  int Segment;   // number of the segment the line comes from
  int BodyLine;  // 1-based number of the line among the body lines
};

struct LadderUnit {
  std::vector<std::string> BodyLines;
  std::vector<BodyLineSegment> BodyLineSegments;
  std::vector<std::string> UsesUnits;
  std::vector<std::string> InterfaceVars;
  std::vector<std::string> ImplementationVars;
  int HeaderLineCount = 0;  // lines written before the first body line, plus one
  int ObjectCount = 0;
  // Set when the grid cannot be turned into a unit (an operand that is no variable, number or
  // string, a name that is no identifier): the text and the segment it was found in.
  std::string ErrorText;
  int ErrorSegment = 0;

  // The lines of the unit file, header first; sets HeaderLineCount.
  std::vector<std::string> FileLines();
  // " Segment n" for the segment of the unit's line (1-based) that the compiler reported, else
  // " Dernier Segment".
  std::string ErrorLocation(int errorLine) const;
};

// Builds the unit from the grid; false with ErrorText set when it cannot.
bool BuildLadderUnit(TCadreLad& grid, LadderUnit& unit);

// Builds the unit and writes <project folder>\<name>.Pas, name being the ladder's file name without
// extension. A .Pas of that name that this generator did not write is never replaced (unless the user
// agreed to it when naming the ladder): ErrorText says so.
bool GenerateLadderUnit(TCadreLad& grid, LadderUnit& unit);

// The generated unit's source path for the grid's file name.
std::string LadderUnitSourcePath(const TCadreLad& grid);

// Type name of a generated pin variable.
std::string PinTypeName(uint8_t typeCode);

// The operand as Pascal text when it is a variable reference (name, element, bit), a number or a
// string literal (whose quotes are escaped as needed); false for any other text.
bool PascalOperand(const std::string& operand, std::string& pascal);
