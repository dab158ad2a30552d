#pragma once
// The ladder colours window "COLLADDER": the background and highlight colours of the ladder grids,
// edited with red, green and blue sliders on a sample rung; "Sauver" stores both in Colors.Cfg of the
// program folder and recolours the open ladder grids, Escape or the close box discards the changes.

// Loads the window hidden; false when its form description is missing.
bool InitLadderColoursWindow();
void FreeLadderColoursWindow();
