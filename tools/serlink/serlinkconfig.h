#pragma once
// Serlink.Cfg of the project folder: the four settings texts (speed, port, parity, stop bits), then rows 1
// to 150 of the request grid, columns 1 to 7, one cell a line (empty lines for empty cells), lines ending
// CR LF: 1054 lines. Cell texts are kept as the bytes they are, so a file read and written again is
// unchanged. Qt-free.
#include <string>

#include "tools/serlink/modbusunit.h"

constexpr int SerlinkConfigRows = 150;

std::string SerlinkConfigText(const SerlinkSettings& settings, const RequestGrid& grid);
// Fills what the text holds: missing settings lines read as empty texts, missing cells stay as they are.
// grid gets at least 151 rows.
void ParseSerlinkConfig(const std::string& text, SerlinkSettings& settings, RequestGrid& grid);

// False when the file does not exist (nothing changes) or cannot be read.
bool LoadSerlinkConfig(const std::string& path, SerlinkSettings& settings, RequestGrid& grid);
// Replaces the file whole; false when it cannot be written.
bool SaveSerlinkConfig(const std::string& path, const SerlinkSettings& settings, const RequestGrid& grid);
