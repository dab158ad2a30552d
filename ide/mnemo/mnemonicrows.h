#pragma once
// The rows of the mnemonics table as the window saves, sorts and prints them. Texts are Windows-1252,
// as in the file MNEMOS.
#include <string>
#include <vector>

struct MnemonicRow {
  std::string Variable, Mnemonic, Comment;
};

// An optional sign followed by decimal digits, or "$" and hexadecimal digits.
bool ReadsAsInteger(const std::string& text);
// The row's line of MNEMOS (variable, tab, mnemonic, tab, comment; tabs inside the fields made blanks,
// each field and the line cut to 255 characters), or empty when the row is not saved: no variable, no
// mnemonic, or a mnemonic that reads as an integer. Variable and mnemonic are taken trimmed.
std::string MnemonicLine(const MnemonicRow& row);
// The file MNEMOS of the rows: their lines, each ended by CR LF.
std::string MnemonicsFileText(const std::vector<MnemonicRow>& rows);
// The rows that have a variable and a mnemonic (trimmed), sorted by their line without regard to case.
std::vector<MnemonicRow> SortedCompleteRows(const std::vector<MnemonicRow>& rows);
// The printed table: a header line and one line per row, the variables and the mnemonics padded with
// blanks to the longest of their column, the columns two blanks apart.
std::string MnemonicsPrintText(const std::vector<MnemonicRow>& rows, const std::string& varHeader,
                               const std::string& mnemonicHeader, const std::string& commentHeader);
