#pragma once
// The grafcet editor windows "GRAF1" to "GRAF5", MDI children of the main window, one per grafcet grid
// slot: each creates its slot's grid, backs a modified grafcet up every five minutes, asks about
// unsaved changes when it closes or the program quits, makes its grid CurrentGrafcet while it is
// active and carries the popup menu of edit commands, with the reset of the grafcet's steps.

// Loads the five windows hidden (after the main window, whose MDI frame hosts them) and creates the
// grids; false when the form description is missing.
bool InitGrafcetWindows();
void FreeGrafcetWindows();
