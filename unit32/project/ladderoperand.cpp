/*
 * Turns a cell's text into an operand by looking its name up in the global variable lists. A
 * mnemonic is first replaced by its variable, then the name is split from any index, and the kind
 * selects the lists to search. Names found without an index take the spelling of their list entry,
 * while indexed ones keep the typed text. An operand left empty means that nothing fitted.
 */
#include "unit32/project/ladderoperand.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "unit32/files/gestfile.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/mnemonics.h"
#include "unit32/project/projecttext.h"

namespace {

// The entry of the list written as it was added, empty when the name is absent.
std::string Entry(const NameList& list, const std::string& name) {
  int i = list.IndexOf(name);
  return i < 0 ? std::string() : list[i];
}

std::string AfterFirstDot(const std::string& s) {
  size_t dot = s.find('.');
  return dot == std::string::npos ? std::string() : s.substr(dot + 1);
}

std::string NumericVariable(const std::string& w, const std::string& full, bool indexed) {
  // An array is recognised by its element 1 being listed, so "T[7]" is accepted when "T[1]" is;
  // the typed index itself is not checked.
  if (indexed)
    return GlobalIntNames.Contains(w + "[1]") || GlobalRealNames.Contains(w + "[1]") ? full : std::string();
  std::string e = Entry(GlobalIntNames, w);
  return e.empty() ? Entry(GlobalRealNames, w) : e;
}

// "$" and up to eight hexadecimal digits.
bool IsHexInteger(const std::string& w) {
  // The caller has already tested the "$", so only the length and the digits are checked here.
  return w.size() >= 2 && w.size() <= 9 &&
         std::all_of(w.begin() + 1, w.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The number in its shortest form with a point, without exponent (the dialect reads none).
std::string NumberText(double value) {
  // Fixed notation can be long: the largest double alone takes 309 digits.
  char buffer[400];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("0");
}

}  // namespace

void ResolveLadderOperand(const std::string& text, uint8_t kind, std::string& operand) {
  // operand must not be the same string as text, which is still to be read.
  operand.clear();
  int m = Mnemonics.IndexOfMnemonic(text);
  std::string w = m >= 0 ? Mnemonics.GetVariable(m) : TrimBlanks(text);
  if (w.size() > 255) w.resize(255);
  std::string full = w;
  bool indexed = w.find('[') != std::string::npos;
  // For "T[2].3", w becomes "T" while full keeps the index and the bit.
  if (indexed) w = w.substr(0, w.find('['));

  switch (kind) {
    case ok::Verbatim:
      // Takes text and not w, so neither the mnemonic replacement nor the trimming applies.
      operand = text;
      break;
    case ok::NumericVariable:
      operand = NumericVariable(w, full, indexed);
      break;
    case ok::Boolean: {
      std::string e = Entry(GlobalBoolNames, w);
      if (!e.empty()) {
        operand = indexed ? full : e;
      } else if (indexed) {
        if (full.find('.') != std::string::npos) {
          // For "T[2].3" the bit is 3. A bit outside 0 to 31 leaves the operand empty here,
          // whereas a plain integer's bit is clamped.
          int bit = LenientInt(AfterFirstDot(full));
          if (GlobalIntNames.Contains(w + "[1]") && bit >= 0 && bit <= 31) operand = full;
        } else if (GlobalBoolNames.Contains(w + "[1]")) {
          operand = full;
        }
      } else {
        // A bare integer name means its bit 0: "W" gives "W.0", and "W.40" is clamped to "W.31".
        if (w.find('.') == std::string::npos) w += ".0";
        std::string word = Entry(GlobalIntNames, w.substr(0, w.find('.')));
        if (!word.empty()) operand = word + "." + std::to_string(std::clamp(LenientInt(AfterFirstDot(w)), 0, 31));
      }
      break;
    }
    case ok::Numeric:
      operand = NumericVariable(w, full, indexed);
      // Text that is neither a variable nor a valid constant becomes "0"; an indexed name that is
      // not found stays empty.
      if (operand.empty() && !indexed) {
        double value;
        if (!w.empty() && w[0] == '$')
          operand = IsHexInteger(w) ? w : "0";
        else if (!w.empty() && TextToFloat(w, value))
          operand = NumberText(value);
        else
          operand = "0";
      }
      break;
    case ok::Text: {
      std::string e = Entry(GlobalStringNames, w);
      if (!e.empty()) {
        operand = e;
      } else if (indexed) {
        operand = full;
      } else {
        operand = w;
        if (operand.empty() || operand.front() != '\'') operand.insert(operand.begin(), '\'');
        // The size test gives a lone quote its closing partner; ABC becomes 'ABC' and empty text
        // becomes ''.
        if (operand.size() < 2 || operand.back() != '\'') operand += '\'';
      }
      break;
    }
    default:
      break;
  }
}
