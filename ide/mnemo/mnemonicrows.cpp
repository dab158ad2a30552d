/*
 * Turns rows of the grid into the text of MNEMOS, into a sorted list and into a printable table.
 * MnemonicLine decides alone whether a row is saved, and an empty result means no. The functions
 * keep no state and work on single-byte text, so sizes and widths in bytes are also counts of
 * characters.
 */
#include "ide/mnemo/mnemonicrows.h"

#include <algorithm>
#include <cctype>

#include "unit32/files/gestfile.h"
#include "unit32/project/projecttext.h"

namespace {

constexpr size_t MaxField = 255;

// A tab inside a field would read as a separator in the file, so it becomes a blank.
std::string Field(std::string text) {
  std::replace(text.begin(), text.end(), '\t', ' ');
  if (text.size() > MaxField) text.resize(MaxField);
  return text;
}

std::string Padded(const std::string& text, size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

}  // namespace

// "12", "-5" and "+$1F" read as integers; "", "-", "$" and "M12" do not, and neither does "1F"
// without its "$".
bool ReadsAsInteger(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    // Accented letters are negative where char is signed, and isdigit and isxdigit are undefined
    // for such values.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!(hex ? std::isxdigit(c) : std::isdigit(c))) return false;
  }
  return true;
}

std::string MnemonicLine(const MnemonicRow& row) {
  const std::string variable = Field(TrimBlanks(row.Variable));
  const std::string mnemonic = Field(TrimBlanks(row.Mnemonic));
  if (variable.empty() || mnemonic.empty() || ReadsAsInteger(mnemonic)) return {};
  std::string line = variable + '\t' + mnemonic + '\t' + Field(row.Comment);
  // The fields share the 255 characters: a variable of 100 and a mnemonic of 50 leave 103 for the
  // comment after the two tabs.
  if (line.size() > MaxField) line.resize(MaxField);
  return line;
}

std::string MnemonicsFileText(const std::vector<MnemonicRow>& rows) {
  std::string text;
  for (const MnemonicRow& row : rows) {
    std::string line = MnemonicLine(row);
    if (!line.empty()) text += line + "\r\n";
  }
  return text;
}

std::vector<MnemonicRow> SortedCompleteRows(const std::vector<MnemonicRow>& rows) {
  std::vector<std::pair<std::string, MnemonicRow>> keyed;
  for (const MnemonicRow& row : rows) {
    MnemonicRow r{TrimBlanks(row.Variable), TrimBlanks(row.Mnemonic), row.Comment};
    if (r.Variable.empty() || r.Mnemonic.empty()) continue;
    // The upper-case key serves only for comparing, and the row keeps its own case: ZETA, alpha,
    // Beta become alpha, Beta, ZETA. Rows with equal keys keep their order.
    keyed.emplace_back(AnsiUpperCase(r.Variable + '\t' + r.Mnemonic + '\t' + r.Comment), r);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<MnemonicRow> sorted;
  for (auto& [key, row] : keyed) sorted.push_back(std::move(row));
  return sorted;
}

std::string MnemonicsPrintText(const std::vector<MnemonicRow>& rows, const std::string& varHeader,
                               const std::string& mnemonicHeader, const std::string& commentHeader) {
  size_t varWidth = 0, mnemonicWidth = 0;
  for (const MnemonicRow& row : rows) {
    varWidth = std::max(varWidth, row.Variable.size());
    mnemonicWidth = std::max(mnemonicWidth, row.Mnemonic.size());
  }
  std::string text = Padded(varHeader, varWidth) + "  " + Padded(mnemonicHeader, mnemonicWidth) + "  " + commentHeader + "\r\n";
  for (const MnemonicRow& row : rows)
    text += Padded(row.Variable, varWidth) + "  " + Padded(row.Mnemonic, mnemonicWidth) + "  " + row.Comment + "\r\n";
  return text;
}
