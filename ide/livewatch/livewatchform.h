#pragma once
// The live watch window VISUDYN: PLC global variables watched and changed through this process's own
// loader, whose copy of MVARGLOB lives in the shared variable image, so the running programs see every
// change at once. Page "Variables" is a grid of names with their value, hexadecimal and binary texts;
// page "Simulation" holds push buttons, LEDs, forcing and display fields bound to variables by drag
// and drop. Both are saved together in a watch page file (.Vis). While it runs, the open ladder and
// grafcet editors show live values.
#include <functional>

class HmiForm;

// Loads the form hidden, registers its task, binds its handlers and runs one pass of its own; false
// when its form is missing.
bool InitLiveWatchForm();
void FreeLiveWatchForm();
HmiForm* LiveWatchForm();

// Switches every open ladder and grafcet editor to live display.
void SetEditorsLive();

// The warning sound for a name that is no variable: QApplication::beep; tests replace it.
extern std::function<void()> WatchBeep;
