#pragma once
// A test's switch to English: the program dictionary holds only the given French-English pairs (keys
// accent-folded, as a loaded dictionary keeps them) while the object lives; then French comes back
// with an empty dictionary. Or a test's language taken from a dictionary file.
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

// A test's language from a dictionary file: the file is the program dictionary and column (1 French,
// 2 English ...) the language while the object lives; then French comes back with an empty dictionary.
class DictionaryLanguage {
 public:
  DictionaryLanguage(const std::string& file, int column) {
    loaded = LoadDictionary(file, ProgramDictionary);
    LanguageColumn = column;
  }
  ~DictionaryLanguage() {
    LanguageColumn = 1;
    ProgramDictionary.clear();
  }
  DictionaryLanguage(const DictionaryLanguage&) = delete;
  DictionaryLanguage& operator=(const DictionaryLanguage&) = delete;
  bool loaded = false;
};
