#pragma once
// A key as form code tests it: its virtual-key code, typed with Ctrl or Alt held.
#include <cstdint>

struct KeyChord {
  int16_t code = 0;
  bool ctrl = false;
  bool alt = false;
  // The key latched is this one: its code, with the modifiers the chord names held. A chord that names
  // Ctrl or Alt wants that one alone: Ctrl+Alt is AltGr on some keyboards, which types a character.
  bool Matches(int16_t keyCode, bool ctrlHeld, bool altHeld) const {
    return keyCode == code && (!(ctrl || alt) || (ctrlHeld == ctrl && altHeld == alt));
  }
};
