#pragma once
#include <cstdint>

// A switch on the current object: a Button figure becomes latching and follows its clicks; any object
// inverts its pressed look on a click or when keyCode was pressed in this cycle. State takes the pressed
// look. Nothing when the object is disabled.
void ToggleCurrentObject(bool& state, int16_t keyCode);
