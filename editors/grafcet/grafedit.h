#pragma once
// Cell texts edited outside the grid: the text editor form ("EditGraf7") and the jump target's input
// box. Texts are Windows-1252, as the cells hold them.
#include <cstdint>
#include <string>

#include "editors/grafcet/cadregraf.h"

// Raised while the text editor form is to take the text of the cell being edited.
extern bool GrafcetCellEditRequest;
// What was typed on the grid to open the text editor, and after that before the editor took the keys,
// with the cell it was typed on. The editor types it where its caret is once it holds that cell's text;
// it goes to no other cell, and goes with the request that brought it.
struct GrafcetTyping {
  uint64_t cell = 0;  // the cell's Serial
  std::string keys;
};
extern GrafcetTyping GrafcetCellTyped;

// The text accepted by the text editor form: 0 when there is no cell, else 1 (Text, Hint and
// Modified change only when the text differs).
int SetGrafcetCellText(TCadreGraf& grid, grafcet::Cellule* cell, const std::string& text);
// A jump's target through an input box, which goes on with what was typed on the jump (else proposes
// the target); any other cell's text through the text editor form, which types what was typed on the
// grid after the cell's text is loaded.
void EditCellText(TCadreGraf& grid, grafcet::Cellule* cell, const std::string& typed = "");
