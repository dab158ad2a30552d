#pragma once
// The ladder editor windows "LAD1" to "LAD5", MDI children of the main window, one per ladder grid
// slot: each creates its slot's grid, backs a modified diagram up every five minutes, asks about
// unsaved changes when it closes or the program quits, makes its grid CurrentLadder while it is active
// and carries the popup menu of edit commands.

// Loads the five windows hidden (after the main window, whose MDI frame hosts them) and creates the
// grids; false when the form description is missing.
bool InitLadderWindows();
void FreeLadderWindows();
