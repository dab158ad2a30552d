#pragma once
// The main window's tool bars: the band of the active kind of editor window, the ladder and grafcet
// tool groups with their arrow, the edit state of the active ladder or grafcet grid and its live
// display, the buttons' hints and enabled states.
#include <functional>

class HmiForm;
using BindHandler = std::function<void(const char* object, std::function<void()> handler)>;

// Binds the tool buttons of the ladder and grafcet bars, their arrows, Button1 (the tree's switch),
// Button31 (grid marks), Switch2, Switch3, Button41 and Window9.
void BindToolBars(const BindHandler& bind);
// The form shown in front: the MDI frame's current child, else the application's active window.
HmiForm* ActiveForm();
// Sets the enabled byte of a bitmap button of the current form.
void SetButtonEnabled(const char* name, bool enabled);
// Forgets the tool bars' state (tests, and the program's end).
void ResetToolBars();
// Once per pass, in the closing pass too: the active-window flags and the bands; the closing pass and
// every pass after it leave the ladder and grafcet flags cleared.
void TrackActiveEditor();
