/*
 * Saves the program dictionary only when its entry count has passed the remembered one.
 */
#include "tools/stavio/staviodico.h"

#include <cstddef>

#include "unit32/dictionary/traduit.h"

namespace {
size_t loadedEntries = 0;
}  // namespace

void RememberLoadedDictionary() { loadedEntries = ProgramDictionary.size(); }

bool WriteBackDictionary(const std::string& programFolder) {
  if (ProgramDictionary.size() <= loadedEntries) return true;
  if (!SaveDictionary(programFolder + "/Dico.lng", ProgramDictionary, DictionaryOrder::AsHeld)) return false;
  // Moving the mark makes a second call write only after further growth.
  loadedEntries = ProgramDictionary.size();
  return true;
}
