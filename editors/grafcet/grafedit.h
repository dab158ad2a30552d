#pragma once
// Cell texts edited outside the grid: the text editor form ("EditGraf7") and the jump target's input
// box. Texts are Windows-1252, as the cells hold them.
#include <string>

#include "editors/grafcet/cadregraf.h"

// Raised while the text editor form is to take the text of the cell being edited.
extern bool GrafcetCellEditRequest;

// The text accepted by the text editor form: 0 when there is no cell, else 1 (Text, Hint and
// Modified change only when the text differs).
int SetGrafcetCellText(TCadreGraf& grid, grafcet::Cellule* cell, const std::string& text);
// A jump's target through an input box; any other cell's text through the text editor form.
void EditCellText(TCadreGraf& grid, grafcet::Cellule* cell);
