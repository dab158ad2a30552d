/*
 * Turns a ladder grid into the text of a Pascal unit and writes it to the project folder.
 * BuildLadderUnit runs a Generator, which emits a function for each program box first, then walks
 * the segments and translates one-row rungs into Boolean expressions and taller rungs into
 * operations on a bit set, Potentiel. Lines and declarations gather in the LadderUnit, and
 * FileLines joins them into the file. Errors do not throw: the first one is kept in ErrorText and
 * turns the result false. The run also rewrites the object and pin names held in the grid's cells.
 */
#include "editors/ladder/laddergen.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderfile.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"

namespace {

// The cast matters: the <cctype> functions are undefined for a negative char, which accented ANSI
// letters give where char is signed.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Ignores case, as Pascal names do. The size test comes first because this form of std::equal
// would run past a shorter b.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// name [ "[" index "]" ] [ "." (digits | name) ]; an index holds names, digits, blanks and + - *.
bool IsVariableReference(const std::string& s) {
  size_t i = 0;
  if (i >= s.size() || !IsIdentStart(s[i])) return false;
  while (i < s.size() && IsIdentChar(s[i])) ++i;
  if (i < s.size() && s[i] == '[') {
    size_t close = s.find(']', i);
    // An empty index "[]" is refused. The first "]" closes the index, so a nested "[" fails the
    // character test below.
    if (close == std::string::npos || close == i + 1) return false;
    for (size_t j = i + 1; j < close; ++j)
      if (!IsIdentChar(s[j]) && s[j] != ' ' && s[j] != '+' && s[j] != '-' && s[j] != '*') return false;
    i = close + 1;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (i >= s.size() || !IsIdentChar(s[i])) return false;
    while (i < s.size() && IsIdentChar(s[i])) ++i;
  }
  // Anything left over makes the text no reference: "T[i+1].3" is used up and passes, "A.B.C"
  // stops at its second dot and fails.
  return i == s.size();
}

// Accepts "$1F", "12" and "-12.5e3". A lone "$" or sign, "5." and ".5" are refused, since each
// part that is begun needs at least one digit.
bool IsNumber(const std::string& s) {
  size_t i = 0;
  if (!s.empty() && s[0] == '$') {
    if (s.size() == 1) return false;
    return std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  }
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  if (i == digits) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    size_t frac = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == frac) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == exp) return false;
  }
  return i == s.size();
}

// A literal the scanner reads as one string: quotes inside are doubled, no control character.
bool IsWellFormedLiteral(const std::string& s) {
  // The bounds skip the outer quotes, which the caller has already checked.
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) < 32) return false;
    if (s[i] == '\'') {
      // A quote in the last inner position has only the closing quote after it, which cannot serve
      // as its pair: 'a'' fails, 'a''' passes.
      if (i + 2 >= s.size() || s[i + 1] != '\'') return false;
      ++i;
    }
  }
  return true;
}

// The inner text as a literal: quotes doubled, control characters as #n between quoted parts.
std::string EncodeLiteral(const std::string& text) {
  std::string out = "'";
  // True while a quoted part is open. A, character 10, B becomes 'A'#10'B': the control character
  // closes the part and the next printable one opens another. Empty text gives ''.
  bool open = true;
  for (unsigned char c : text) {
    if (c < 32) {
      if (open) out += '\'';
      out += '#' + std::to_string(c);
      open = false;
      continue;
    }
    if (!open) out += '\'';
    open = true;
    out += static_cast<char>(c);
    if (c == '\'') out += '\'';
  }
  if (open) out += '\'';
  return out;
}

// CR, LF and CR LF each count as one break. The result has at least one line, and text ending in a
// break yields a last empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

// Serves one run: segment_ names the rung being translated, so that body lines and errors can be
// traced to it, and base_ starts the generated pin names.
class Generator {
 public:
  Generator(TCadreLad& grid, LadderUnit& unit) : grid_(grid), unit_(unit) {}
  bool Run();

 private:
  void AddBodyLine(const std::string& line) {
    unit_.BodyLines.push_back(line);
    // The size after the push is the line's 1-based number. Body lines must be added through here,
    // or ErrorLocation cannot find their segment.
    unit_.BodyLineSegments.push_back({segment_, static_cast<int>(unit_.BodyLines.size())});
  }
  void AddUses(const std::string& name) {
    for (const auto& u : unit_.UsesUnits)
      if (SameText(u, name)) return;
    unit_.UsesUnits.push_back(name);
  }
  static void AddOnce(std::vector<std::string>& list, const std::string& line) {
    if (std::find(list.begin(), list.end(), line) == list.end()) list.push_back(line);
  }
  bool Fail(const std::string& text) {
    // Only the first error is kept. Callers mostly carry on after it, so later failures must not
    // replace its text or segment.
    if (unit_.ErrorText.empty()) {
      unit_.ErrorText = text;
      unit_.ErrorSegment = segment_;
    }
    return false;
  }
  // The cell's operand in Pascal; an unusable one stops the generation.
  std::string Op(const Cellule* cell) {
    // Stays empty for an empty or invalid operand. Only the invalid one is an error, so callers
    // for which an empty operand matters test for it first.
    std::string pascal;
    if (!cell->Operand.empty() && !PascalOperand(cell->Operand, pascal))
      Fail(TranslateUtf8("Opérande invalide") + " : " + platform::ansiToUtf8(cell->Operand));
    return pascal;
  }
  std::string Object(Cellule* cell, const std::string& type);
  std::string PinVariableFor(Cellule* cell);
  void OneRowRung(Cellule* first);
  void MultiRowRung(Cellule* first, int rows);

  TCadreLad& grid_;
  LadderUnit& unit_;
  std::string base_;
  int segment_ = 0;
};

// Declares the next object instance of a type for the cell; its name.
std::string Generator::Object(Cellule* cell, const std::string& type) {
  // The type is written into a declaration and the uses list, so it has to be a plain identifier.
  if (!IsLadderIdentifier(type)) Fail(TranslateUtf8("Opérande invalide") + " : " + platform::ansiToUtf8(type));
  std::string name = "Obj" + std::to_string(unit_.ObjectCount);
  // The counter belongs to the unit, so names run Obj0, Obj1 and so on across all rungs.
  cell->ObjectNumber = unit_.ObjectCount++;
  cell->ObjectType = type;
  AddOnce(unit_.ImplementationVars, name + " : " + type + ";");
  AddUses(type);
  return name;
}

// Gives a pin without an operand a variable to carry its value. A power pin that leads through
// wires to a plain coil uses the coil's own variable; set and reset coils do not qualify, as
// theirs does not simply follow the power. Otherwise the name comes from the file name and cell
// index, such as Motor_12.
std::string Generator::PinVariableFor(Cellule* cell) {
  if (cell->Connection == lc::Power) {
    Cellule* c = cell->Right;
    while (c && c->Kind == lk::Wire) c = c->Right;
    if (c && c->Kind == lk::Coil && !c->Operand.empty()) {
      cell->PinVariable = Op(c);
      return cell->PinVariable;
    }
  }
  std::string name = base_ + "_" + std::to_string(grid_.IndexOf(cell));
  cell->PinVariable = name;
  // The pin's own side decides its type: outputs on the right column, inputs on the left.
  uint8_t own = lk::IsBlockRight(cell->Kind) ? cell->OutputType : cell->InputType;
  uint8_t other = lk::IsBlockRight(cell->Kind) ? cell->InputType : cell->OutputType;
  // Type 18 on the pin's own side falls back to the other side's type; with 18 on both, the name
  // is returned undeclared.
  if (own != 18 || other != 18) AddOnce(unit_.InterfaceVars, name + " : " + PinTypeName(own != 18 ? own : other) + ";");
  return name;
}

// Builds the rung as one expression from left to right: C is the condition so far, T the current
// term, P the last term added. Contact A, closed contact B and coil M give "M:=A And Not(B);".
void Generator::OneRowRung(Cellule* first) {
  std::string C, T, P;
  bool programMet = false;
  for (Cellule* cell = first; cell && !cell->CoilColumn; cell = cell->Right) {
    uint8_t k = cell->Kind;
    // A comment with its text passes the power on as a wire does (the default below): stored one-row
    // rungs rely on it, though a comment reads False in a rung of several rows.
    if (k == lk::Empty || (cell->Operand.empty() && k != lk::BlockEntry && k != lk::Wire && k != lk::ProgramBox)) {
      // A gap or a missing operand breaks the circuit, so whatever was gathered before it is
      // dropped.
      C = "False";
      break;
    }
    switch (k) {
      case lk::OpenContact:
        T = Op(cell);
        break;
      case lk::ClosedContact:
        T = "Not(" + Op(cell) + ")";
        break;
      case lk::BlockEntry: {
        std::string call = Object(cell, cell->BlockType) + "(";
        std::string input = C.empty() ? "True" : C;
        if (cell->Negated) input = "Not(" + input + ")";
        call += input;
        std::string O;
        Cellule* reached = cell;
        // With output type 18 the call takes the power alone, and that same power goes on to the
        // right.
        if (cell->OutputType == 18) {
          call += ");";
          O = input;
        } else if (cell->Right) {
          // Moving cell to the output column makes the loop's own step pass over it, so the block
          // is not handled twice.
          reached = cell = cell->Right;
          O = cell->Operand.empty() ? PinVariableFor(cell) : Op(cell);
          call += "," + O + ");";
        }
        AddBodyLine(call);
        // Only a power output can feed the rest of the rung. With contact A before a block and
        // coil M after it, the lines are "Obj0(A,M);" and then "M:=M;".
        C = reached->Connection == lc::Power ? O : "False";
        // The inversion must follow the call, which fills the variable.
        if (cell->OutputType != 18 && reached->Negated) AddBodyLine(O + ":=Not(" + O + ");");
        // The block's output stands for everything before it: a later term repeats nothing.
        T = P = "";
        break;
      }
      case lk::RisingEdge:
      case lk::FallingEdge:
        T = Object(cell, k == lk::RisingEdge ? "PEdge" : "NEdge") + "(" + Op(cell) + ")";
        break;
      case lk::ProgramBox:
        T = "Prog_" + std::to_string(cell->ProgramNumber) + "(" + (C.empty() ? "True" : C) + ")";
        // The condition so far is now the call's argument, so the call alone becomes the new
        // condition: A before box 3 gives "Prog_3(A)".
        C.clear();
        programMet = true;
        break;
      default:
        break;
    }
    // A wire leaves T as it was, so nothing is added; the same contact twice in a row is also
    // written once.
    if (T != P) {
      P = T;
      C = C.empty() ? T : C + " And " + T;
    }
  }
  // Looked up by position because the loop can stop before it reaches the coil column.
  Cellule* coil = grid_.CellAt(grid_.RowOf(first), grid_.CoilColumnIndex());
  // Nothing but wires: the coil is permanently powered.
  if (C.empty()) C = "True";
  if (lk::IsCoilKind(coil->Kind)) {
    if (coil->Operand.empty()) return;
    std::string op = Op(coil);
    if (coil->Kind == lk::Coil) AddBodyLine(op + ":=" + C + ";");
    if (coil->Kind == lk::SetCoil) AddBodyLine("If " + C + " Then " + op + ":=True;");
    if (coil->Kind == lk::ResetCoil) AddBodyLine("If " + C + " Then " + op + ":=False;");
  } else if (programMet && !T.empty()) {
    AddBodyLine(T + ";");
  }
}

// Works column by column. Bit i of Potentiel is the power in row i: each column's terms go to a
// Compute call with one argument per row, Diffuse joins linked rows, and the coils finally read
// their bits.
void Generator::MultiRowRung(Cellule* first, int rows) {
  if (rows > 16) {
    Fail(TranslateUtf8("Segment trop long"));
    return;
  }
  // -1 has all bits set, so every row starts out powered at the left rail.
  AddBodyLine("Potentiel:=-1;");
  int row0 = grid_.RowOf(first);
  std::string previous;
  for (int col = 0; col < grid_.ColumnCount; ++col) {
    if (col == grid_.CoilColumnIndex()) {
      for (int i = 0; i < rows; ++i) {
        Cellule* coil = grid_.CellAt(row0 + i, col);
        if (coil->Operand.empty()) continue;
        std::string op = Op(coil), bit = "Potentiel." + std::to_string(i);
        if (coil->Kind == lk::Coil) AddBodyLine(op + ":=" + bit + ";");
        if (coil->Kind == lk::SetCoil) AddBodyLine("If " + bit + " Then " + op + ":=True;");
        if (coil->Kind == lk::ResetCoil) AddBodyLine("If " + bit + " Then " + op + ":=False;");
      }
      return;
    }
    std::string T, prefix, inputs, outputs;
    std::vector<std::string> pending;
    bool anyLink = false;
    for (int i = 0; i < rows; ++i) {
      Cellule* cell = grid_.CellAt(row0 + i, col);
      anyLink |= cell->VerticalLink;
      std::string bit = "Potentiel." + std::to_string(i);
      // The operand of a contact, an edge or a cell of any other kind as a term; a program box's
      // operand is its code and a comment's is text, neither of them a term.
      auto V = [&] { return cell->Operand.empty() ? std::string("False") : Op(cell); };
      std::string text;
      switch (cell->Kind) {
        case lk::ClosedContact:
          text = "Not(" + V() + ")";
          break;
        case lk::BlockEntry:
        case lk::BlockInput:
        case lk::Wire:
          // The left half of a block lets the power through unchanged, so its right column can
          // still read the bits of the input pins.
          text = "True";
          break;
        case lk::Empty:
        case lk::Comment:
          text = "False";
          break;
        case lk::RisingEdge:
        case lk::FallingEdge:
          text = Object(cell, cell->Kind == lk::RisingEdge ? "PEdge" : "NEdge") + "(" + V() + ")";
          break;
        case lk::ProgramBox:
          text = "Prog_" + std::to_string(cell->ProgramNumber) + "(" + bit + ")";
          break;
        case lk::BlockFirstOutput:
        case lk::BlockOutput: {
          Cellule* L = cell->Left;
          // The first row opens the call, and the rows below add their pins until the one marked
          // BlockLastRow writes it. Inputs and outputs are gathered apart because all inputs
          // precede the outputs in the call.
          if (cell->Kind == lk::BlockFirstOutput) {
            prefix = Object(cell, cell->BlockType) + "(";
            inputs = (L && L->Negated ? "Not(" + bit + ")" : bit) + ",";
            outputs.clear();
          }
          if (L && L->InputType != 18) {
            if (L->Connection == lc::Power)
              inputs += (L->Negated ? "Not(" + bit + ")" : bit) + ",";
            else
              inputs += (L->Operand.empty() ? PinVariableFor(L) : Op(L)) + ",";
          }
          if (cell->OutputType != 18) {
            std::string O = cell->Operand.empty() ? PinVariableFor(cell) : Op(cell);
            // Held back until the call is written, since only then does the variable hold the
            // block's result.
            if (cell->Connection == lc::Power)
              pending.push_back(bit + ":=" + (cell->Negated ? "Not(" + O + ")" : O) + ";");
            outputs += O + ",";
          }
          text = cell->Connection == lc::Power ? "True" : "False";
          if (cell->BlockLastRow && !prefix.empty()) {
            // Drops the trailing comma from whichever list ends the call. Power in row 0, input N
            // in row 1 and output Q give "Obj0(Potentiel.0,N,Q);".
            if (!outputs.empty())
              outputs.pop_back();
            else if (!inputs.empty())
              inputs.pop_back();
            AddBodyLine(prefix + inputs + outputs + ");");
            for (const auto& line : pending) AddBodyLine(line);
            pending.clear();
            // Lets another block lower in the same column start its own call.
            prefix.clear();
          }
          break;
        }
        default:
          text = V();
          break;
      }
      T += (i ? "," : "") + text;
    }
    // A column with the same terms as the last one changes nothing and is left out.
    if (T != previous) AddBodyLine("Compute" + std::to_string(rows) + "(" + T + ");");
    previous = T;
    if (anyLink) {
      uint32_t mask = 0;
      for (int i = 0; i < rows; ++i) {
        if (grid_.CellAt(row0 + i, col)->VerticalLink) {
          // A link joins its row to the one below, and adjoining links merge into one group. Links
          // in rows 0 and 1 give 7; links in rows 0 and 2 give two calls, with 3 and 12.
          mask |= (1u << i) | (1u << (i + 1));
        } else if (mask) {
          AddBodyLine("Diffuse(" + std::to_string(mask) + ");");
          mask = 0;
        }
      }
      if (mask) AddBodyLine("Diffuse(" + std::to_string(mask) + ");");
      // Power spread between rows: the same column text again is no longer without effect.
      previous.clear();
    }
  }
}

bool Generator::Run() {
  // Clears what an earlier generation left in the cells.
  for (auto& cell : grid_.Cells) {
    cell->PinVariable.clear();
    cell->ObjectNumber = -1;
    cell->ObjectType.clear();
  }
  base_ = FileNameNoExt(grid_.FileName);
  if (!IsLadderIdentifier(base_))
    return Fail(TranslateUtf8("Opérande invalide") + " : " + platform::ansiToUtf8(base_));
  // The functions come before the main "Begin" because Pascal needs them declared before the rungs
  // call them.
  for (auto& cell : grid_.Cells) {
    if (cell->Kind == lk::SegmentStart) segment_ = cell->SegmentNumber;
    if (cell->Kind != lk::ProgramBox) continue;
    AddBodyLine("Function Prog_" + std::to_string(cell->ProgramNumber) + "(Entry : Boolean) : Boolean;");
    AddBodyLine("Begin");
    // The power passes through the box unless its own code, copied in as it stands, sets Result.
    AddBodyLine("Result:=Entry;");
    for (const auto& line : SplitLines(cell->Operand)) AddBodyLine(line);
    AddBodyLine("End;");
  }
  AddBodyLine("Begin");
  Cellule* cell = grid_.Cells.empty() ? nullptr : grid_.Cells.front().get();
  while (cell && cell->Down) {
    segment_ = cell->SegmentNumber;
    int rows = grid_.SegmentRowCount(cell);
    cell = cell->Down;
    if (rows == 1) OneRowRung(cell);
    if (rows > 1) MultiRowRung(cell, rows);
    // If the cell below is itself a segment start, the segment had no rung and the walk goes on
    // from there.
    if (cell->Kind != lk::SegmentStart) cell = grid_.SegmentEnd(cell);
  }
  return unit_.ErrorText.empty();
}

}  // namespace

std::string PinTypeName(uint8_t typeCode) {
  // The top bit is ignored, so 131 reads as 3, Boolean.
  switch (typeCode & 0x7F) {
    case 3: case 17: return "Boolean";
    case 4: case 23: return "Integer";
    case 5: return "Real";
    case 6: return "Char";
    case 7: return "Byte";
    case 20: return "Word";
    case 24: return "Single";
    default: return "String";
  }
}

bool PascalOperand(const std::string& operand, std::string& pascal) {
  if (IsVariableReference(operand) || IsNumber(operand)) {
    pascal = operand;
    return true;
  }
  if (operand.size() >= 2 && operand.front() == '\'' && operand.back() == '\'') {
    // A literal that is already correct is kept, so its doubled quotes are not doubled again;
    // 'it's' becomes 'it''s'.
    pascal = IsWellFormedLiteral(operand) ? operand : EncodeLiteral(operand.substr(1, operand.size() - 2));
    return true;
  }
  return false;
}

std::vector<std::string> LadderUnit::FileLines() {
  std::vector<std::string> lines{"Interface"};
  HeaderLineCount = 1;
  std::string uses = "Uses MVARGLOB,SysPLC";
  for (const auto& u : UsesUnits) {
    uses += "," + u;
    // Long lists are wrapped; the next line then begins with the comma.
    if (uses.size() > 100) {
      lines.push_back(uses);
      ++HeaderLineCount;
      uses.clear();
    }
  }
  lines.push_back(uses + ";");
  ++HeaderLineCount;
  if (!InterfaceVars.empty()) {
    lines.push_back("Var");
    lines.insert(lines.end(), InterfaceVars.begin(), InterfaceVars.end());
    HeaderLineCount += 1 + static_cast<int>(InterfaceVars.size());
  }
  lines.push_back("Implementation");
  ++HeaderLineCount;
  if (!ImplementationVars.empty()) {
    lines.push_back("Var");
    lines.insert(lines.end(), ImplementationVars.begin(), ImplementationVars.end());
    HeaderLineCount += 1 + static_cast<int>(ImplementationVars.size());
  }
  // The extra one makes this the line number of the first body line: with no variables and a short
  // uses list it is 4.
  ++HeaderLineCount;
  lines.insert(lines.end(), BodyLines.begin(), BodyLines.end());
  lines.push_back("End.");
  return lines;
}

std::string LadderUnit::ErrorLocation(int errorLine) const {
  // Body line 1 is the unit's line HeaderLineCount.
  int bodyLine = errorLine - HeaderLineCount + 1;
  for (const auto& entry : BodyLineSegments)
    if (entry.BodyLine == bodyLine) return " Segment " + std::to_string(entry.Segment);
  return " Dernier Segment";
}

bool BuildLadderUnit(TCadreLad& grid, LadderUnit& unit) {
  // Starts from an empty unit, so lines, object numbers or an error from an earlier build cannot
  // carry over.
  unit = LadderUnit{};
  return Generator(grid, unit).Run();
}

std::string LadderUnitSourcePath(const TCadreLad& grid) {
  return platform::resolvePath(ProjectFolder + "/" + FileNameNoExt(grid.FileName) + ".Pas");
}

namespace {

// A unit this generator wrote: its first lines are those of every generated unit.
bool IsGeneratedUnit(const std::string& path) {
  // Binary mode can leave the CR at the end of the first line, hence the two spellings below. An
  // unreadable file gives empty lines and counts as foreign. The texts must stay in step with
  // FileLines.
  std::ifstream in(path, std::ios::binary);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  return (first == "Interface\r" || first == "Interface") && second.rfind("Uses MVARGLOB,SysPLC", 0) == 0;
}

}  // namespace

bool GenerateLadderUnit(TCadreLad& grid, LadderUnit& unit) {
  // Built before the disk is touched, so a ladder with errors leaves the existing .Pas as it was.
  if (!BuildLadderUnit(grid, unit)) return false;
  std::string path = LadderUnitSourcePath(grid);
  if (access(path.c_str(), F_OK) == 0 && !IsGeneratedUnit(path) && path != grid.PasOverwriteAllowed()) {
    unit.ErrorText = TranslateUtf8("Fichier Pascal existant") + " : " + path;
    // The conflict concerns the file, not a rung.
    unit.ErrorSegment = 0;
    return false;
  }
  std::string text;
  for (const auto& line : unit.FileLines()) text += line + "\r\n";
  if (!WriteWholeFile(path, text)) {
    unit.ErrorText = "Error OpenFile " + path;
    return false;
  }
  return true;
}
