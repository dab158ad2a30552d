#pragma once
// Cross references: the names the project's programs use, read from the reference files <program>.ref
// that the compiler writes (one name a line, "*" before an assigned one), with the mnemonics of the
// names, the usage report of the global variables, and the table's file Prints/CrossRef.txt. Texts
// are Windows-1252.
#include <string>
#include <vector>

#include "unit32/project/triplestr.h"

struct CrossRefRow {
  std::string Variable, Mnemonic, Programs, Comment;
};

// The upper-case names without extension of the project's reference files.
std::vector<std::string> ReferenceFilePrograms();

// For each program, in order, each line of <ProjectFolder>/<program>.ref (upper-cased, the built-in
// names POTENTIEL and WINAPPARITION left out): an entry per name whose second string lists the
// programs, joined by ",", an assigning one as "(" + program + ")".
TripleStr BuildCrossReferences(const std::vector<std::string>& programs);
// A row per entry with the name's mnemonic and comment in the project's mnemonics, sorted by name.
std::vector<CrossRefRow> CrossRefRows(const TripleStr& table);

struct UsageReport {
  std::vector<std::string> Used, NotUsed;  // sorted
};
// Which global variables the table names: an element A[i] counts for the array A.
UsageReport MakeUsageReport(const TripleStr& table, const std::vector<std::string>& globals);
// Every global variable of the project's compiled global-variable unit by its bare name, arrays of
// every type included.
std::vector<std::string> AllGlobalNames();

// The file's lines: a header ("Variable", "Mnémo", "Localisation", translated by the caller) and a line
// per row, the variable padded to 30 characters and the mnemonic so that the line reaches 45, then
// tabs between the fields.
std::string CrossRefFileText(const std::vector<CrossRefRow>& rows, const std::string& variableHeader,
                             const std::string& mnemonicHeader, const std::string& placeHeader);
// Replaces the file; false when it cannot be written.
bool WriteCrossRefFile(const std::string& path, const std::string& text);
// The rows of the file, its header skipped; the variable and the mnemonic without their padding.
// Nothing when the file does not exist.
std::vector<CrossRefRow> LoadCrossRefFile(const std::string& path);

// The printed table: variables and mnemonics padded to the longest of them and of their headers
// ("Variable " and "Mnémo "), then the programs.
std::string CrossRefPrintText(const std::vector<CrossRefRow>& rows, const std::string& variableHeader,
                              const std::string& mnemonicHeader, const std::string& placeHeader);
