#pragma once
// The run-time's word on the main window's status line, as the run-time says it now: that it is gone,
// else its load error -- from its own start, from a load asked by this environment or by any other
// program. A word that comes replaces the status text; a word that goes (a good load, a run-time
// back) takes the status text with it while the status line still shows it, and leaves any other
// text (a compilation's outcome) alone.
#include <cstdint>
#include <string>

class RuntimeWord {
public:
  // One pass of the main window, after the run-time was followed (RuntimeGone, RuntimeTurns). A
  // run-time that came or went makes its word new even when it reads as the one before.
  void Pass();

private:
  bool seen_ = false;
  uint32_t turn_ = 0;  // RuntimeTurns of the word
  std::string said_;   // as the run-time says it
  std::string word_;   // translated, as the status line shows it
};
