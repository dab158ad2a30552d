#pragma once
// A test's switch to English: the program dictionary holds only the given French-English pairs (keys
// accent-folded, as a loaded dictionary keeps them) while the object lives; then French comes back
// with an empty dictionary.
#include <initializer_list>
#include <string>
#include <utility>

#include "unit32/dictionary/traduit.h"

class EnglishDictionary {
 public:
  EnglishDictionary(std::initializer_list<std::pair<std::u16string, std::u16string>> words) {
    ProgramDictionary.clear();
    for (const auto& [french, english] : words) {
      TMotsDico entry;
      entry.Columns[0] = FoldAccents(french);
      entry.Columns[1] = english;
      ProgramDictionary.push_back(entry);
    }
    LanguageColumn = 2;
  }
  ~EnglishDictionary() {
    LanguageColumn = 1;
    ProgramDictionary.clear();
  }
  EnglishDictionary(const EnglishDictionary&) = delete;
  EnglishDictionary& operator=(const EnglishDictionary&) = delete;
};
