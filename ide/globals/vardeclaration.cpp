#include "ide/globals/vardeclaration.h"

#include <charconv>

#include "unit32/files/gestfile.h"

namespace {

bool ReadsAsInteger(const std::string& text) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::string Replaced(std::string text, char from, const std::string& to) {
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
      if (!value.empty() && !ReadsAsInteger(value)) return false;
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
    default: {
      std::string type = d.type == 20 ? "Word" : d.type == 7 ? "Byte" : "Integer";
      line += withValue ? " " + type + "=" + value + ";" : " " + type + ";";
    }
  }
  if (std::string comment = TrimBlanks(d.comment); !comment.empty())
    line += "  {** " + Replaced(Replaced(comment, '{', "("), '}', ")") + " **}";
  return true;
}
