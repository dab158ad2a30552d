/*
 * Turns a variable's description into one line of Pascal source. ComposeDeclaration first checks
 * the initial value against the type, then joins name, array prefix, type, value and comment. Its
 * helpers rewrite what would break the line: integers that are no compiler literal, quotes and
 * braces.
 */
#include "ide/globals/vardeclaration.h"

#include "pascal/compiler/tokens.h"
#include "pascal/sysunit/numtext.h"
#include "unit32/files/gestfile.h"

namespace {

// An integer initial value as the dialect reads typed integers ("+5", "$FF", "-12"), written as the one
// literal token that the compiler takes after "=": as typed when it is one, else its decimal value.
bool IntegerInitialValue(std::string& text) {
  int32_t value = 0, literal = 0;
  if (!ParseInteger(text, value)) return false;
  // $FF stays as typed, +5 becomes 5 and -$10 becomes -16.
  if (!IntLiteralValue(text, literal)) text = std::to_string(value);
  return true;
}

std::string Replaced(std::string text, char from, const std::string& to) {
  // The search resumes behind the inserted text; otherwise doubling a quote would find its own
  // result for ever.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, 1, to);
  return text;
}

}  // namespace

bool ComposeDeclaration(const VarDeclaration& d, bool freeForm, std::string& line) {
  std::string value = TrimBlanks(d.initial);
  bool withValue = d.count == 1 && !value.empty();
  double real = 0;
  switch (d.type) {
    case 4:
    case 7:
    case 20:
      // Checked even when count is above 1, where the value is then dropped. On refusal, line has
      // not been touched yet.
      if (!value.empty() && !IntegerInitialValue(value)) return false;
      break;
    case 5:
      if (!value.empty() && !TextToFloat(value, real)) return false;
      break;
  }
  line = " " + d.name + " : ";
  if (d.count > 1) line += "Array [0.." + std::to_string(d.count - 1) + "] Of ";
  switch (d.type) {
    case 3:
      line += d.trueValue && d.count == 1 ? " Boolean = True;" : " Boolean;";
      break;
    case 9:
      line += withValue ? " String ='" + Replaced(value, '\'', "''") + "';" : " String;";
      break;
    case 5:
      line += withValue ? (freeForm ? " Real=" : " Real =") + value + ";" : " Real;";
      break;
    // A code without a case of its own is written as Integer unless it is 20 or 7.
    default: {
      std::string type = d.type == 20 ? "Word" : d.type == 7 ? "Byte" : "Integer";
      line += withValue ? " " + type + "=" + value + ";" : " " + type + ";";
    }
  }
  if (std::string comment = TrimBlanks(d.comment); !comment.empty())
    line += "  {** " + Replaced(Replaced(comment, '{', "("), '}', ")") + " **}";
  return true;
}
