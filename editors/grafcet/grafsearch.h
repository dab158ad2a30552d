#pragma once
// Search and replace in the cell texts, in row order, for the window's find and replace dialogs.
// Texts are Windows-1252, as the cells hold them.
#include <functional>
#include <string>

#include "editors/grafcet/cadregraf.h"

struct GrafSearch {
  std::string Find;     // as typed: trimmed and compared in upper case
  std::string Replace;  // inserted as typed
  std::function<void()> CloseDialog;
};

// The next cell after SearchCell whose text holds the search text becomes current and SearchCell.
// At the grid's end the dialog closes, the not-found message shows and the next search starts at the
// first cell. Nothing for an empty search text. The cell found, or nullptr.
grafcet::Cellule* FindInGrafcet(TCadreGraf& grid, const GrafSearch& search);
// Finds and replaces once, or, with all, until nothing more is found.
void ReplaceInGrafcet(TCadreGraf& grid, const GrafSearch& search, bool all);
