#pragma once
// Tesker.Cfg of the project folder: the five settings texts (speed, port, parity, stop bits, data bits),
// then rows 1 to 50 of the request grid, columns 0 to 5, one cell a line, lines ending CR LF: 305
// lines. Cell texts are kept as the bytes they are, so a file read and written again is unchanged.
// Qt-free.
#include <array>
#include <string>
#include <vector>

// Grid row r holds the cells of columns 0 to 5: Type, Adresse, Nombre, Variables, Esclave,
// Commentaires. Rows 1 to 49 are requests; row 50 is kept by the file but never becomes a request.
using OmronRow = std::array<std::string, 6>;
using OmronGrid = std::vector<OmronRow>;

constexpr int TeskerConfigRows = 50;

// The settings as the lists show them.
struct TeskerSettings {
  std::string speed = "9600";
  std::string port = "Com1";
  std::string parity = "Sans";
  std::string stop = "1";
  std::string data = "7";
  bool operator==(const TeskerSettings&) const = default;
};

std::string TeskerConfigText(const TeskerSettings& settings, const OmronGrid& grid);
// Lines missing at the end read as empty; grid gets rows 0 to 50.
void ParseTeskerConfig(const std::string& text, TeskerSettings& settings, OmronGrid& grid);

// False when the file does not exist (nothing changes) or cannot be read.
bool LoadTeskerConfig(const std::string& path, TeskerSettings& settings, OmronGrid& grid);
// Replaces the file whole; false when it cannot be written.
bool SaveTeskerConfig(const std::string& path, const TeskerSettings& settings, const OmronGrid& grid);
