/*
 * Converts ANSI project text to wide text and translates it with the global project dictionary
 * switch on, then puts the switch back as it was.
 */
#include "editors/ladder/laddertext.h"

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"

std::u16string TranslateProjectText(const std::string& ansi) {
  bool saved = UseProjectDictionary;
  UseProjectDictionary = true;
  std::u16string text = Translate(platform::ansiToWide(ansi));
  UseProjectDictionary = saved;
  return text;
}

std::string TranslateProjectAnsi(const std::string& ansi) {
  if (ansi.empty()) return ansi;
  return platform::wideToAnsi(TranslateProjectText(ansi));
}
