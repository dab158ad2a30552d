#pragma once
// The environment's printout of a request table: one block of four lines per request, printed as a
// text file.
#include <array>
#include <string>
#include <vector>

// Cells and labels of columns 1 to 7 (Windows-1252): the first field; the next five separated by one
// blank; the last; an empty line; each field written as its label, ":" and the cell text. The blocks go
// to a temporary file printed by PrintTextFile with the title (UTF-8), deleted afterwards.
using RequestCells = std::array<std::string, 7>;
void PrintRequestBlocks(const RequestCells& labels, const std::vector<RequestCells>& rows, const std::string& title);
