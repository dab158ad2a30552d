#pragma once
// A key as form code tests it: its virtual-key code, typed with Ctrl or Alt held.
#include <cstdint>

struct KeyChord {
  int16_t code = 0;
  bool ctrl = false;
  bool alt = false;
  // The key latched is this one: its code, with the modifiers the chord names held.
  bool Matches(int16_t keyCode, bool ctrlHeld, bool altHeld) const {
    return keyCode == code && (!ctrl || ctrlHeld) && (!alt || altHeld);
  }
};
