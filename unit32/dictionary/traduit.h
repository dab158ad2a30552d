#pragma once
// The translation dictionary. Every user-visible text is written in French in the programs and shown
// through Translate, which gives it in the language chosen at start-up. A dictionary file "Dico.lng"
// holds one entry per line: six tab-separated columns French, English, Italian, German, Spanish and
// any other language; UTF-16LE with a byte-order mark (UTF-16BE with its mark and Windows-1252 text
// without one are read too).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

// One entry: Columns[0] is the French key, stored accent-folded; Columns[n - 1] is language column n.
struct TMotsDico {
  std::array<std::u16string, 6> Columns;
};
using TDictionary = std::vector<TMotsDico>;

// 1 French, 2 English, 3 Italian, 4 German, 5 Spanish, 6 any other; 1 until SelectLanguage runs.
extern int LanguageColumn;
extern TDictionary ProgramDictionary;  // loaded from the program folder's Dico.lng
extern TDictionary ProjectDictionary;  // loaded and saved by the development environment
// false: Translate gives every text unchanged. Each thread has its own: a window that shows a text as it
// stands does not leave another thread's message untranslated meanwhile.
extern thread_local bool TranslationOn;
extern bool UseProjectDictionary;      // Translate and TranslateAlways use the project dictionary
extern bool ProjectDictionaryUnicode;  // the project dictionary's file was UTF-16

// Program start: empties both dictionaries, runs SelectLanguage and loads programFolder/Dico.lng (from
// the program's own archive when it carries one) into ProgramDictionary.
void InitDictionaries(const std::string& programFolder = platform::programFolder());

// The text in the current language. A text not found is added to the dictionary in the current
// language's column (accent-folded) and given back that way; numbers are never translated.
std::u16string Translate(const std::u16string& text);
std::u16string TranslateAlways(const std::u16string& text);  // regardless of TranslationOn
std::u16string TranslateMain(const std::u16string& text);    // the program dictionary, regardless of flags
std::u16string TranslateWith(TDictionary& dictionary, const std::u16string& text);
std::string TranslateUtf8(const std::string& utf8);          // Translate for UTF-8 text
// A menu item's caption. A menu item is a command: a caption without an accelerator is first looked up
// in the program dictionary as its accelerated form ("&" before it), which the dictionary keeps apart
// from the same word elsewhere ("Annuler" is Cancel on a button, "&Annuler" Undo in a menu), and is
// shown without the "&"; else it is translated as any text.
std::u16string TranslateMenuItem(const std::u16string& caption);
// The text with each "%1".."%9" replaced once by the piece of that number; other marks stay.
std::string FillPieces(std::string_view text, const std::vector<std::string>& pieces);
// A message built around names and numbers: the text (UTF-8) is translated whole, then filled with the
// pieces, which are not translated.
std::string TranslateFilled(const std::string& utf8, const std::vector<std::string>& pieces);

// Whether text is the French text or one of its translations in the program dictionary.
bool SameInAnyLanguage(const std::u16string& text, const std::u16string& french);
// A choice saved as shown under some language (a list's item in a settings file), as the current
// language shows it: the translation of the first French item that text is in any language; text
// unchanged when it is none of them.
std::u16string ChoiceInThisLanguage(const std::u16string& text, const std::vector<const char16_t*>& french);

// Marks a French text kept in a table and translated where it is shown, so that the check of the shipped
// dictionary finds it.
constexpr const char* FrenchText(const char* french) { return french; }
constexpr const char16_t* FrenchText(const char16_t* french) { return french; }

// Windows-1252 text with the bytes 0xE0..0xE5 turned into 'a' and 0xE8..0xEB into 'e'.
std::string FoldAccents(std::string_view ansi);
// The same on wide text (U+00E0..U+00E5 and U+00E8..U+00EB); characters outside Windows-1252 stay.
std::u16string FoldAccents(std::u16string_view text);
// Cuts the text up to the first tab (and the tab) off line and returns it; without a tab, all of it.
std::u16string TakeTabField(std::u16string& line);

// Empties the dictionary and fills it from the file; false when the file is found nowhere or cannot
// be read.
bool LoadDictionary(const std::string& path, TDictionary& dictionary);
// Writes the entries sorted without regard to case, or in the dictionary's own order; nothing is
// written on a CD-ROM (true is returned). False when the file cannot be written, on a read-only mount as
// anywhere else. The project dictionary keeps the encoding it was loaded from; every other dictionary is
// UTF-16LE.
enum class DictionaryOrder { Sorted, AsHeld };
bool SaveDictionary(const std::string& path, const TDictionary& dictionary,
                    DictionaryOrder order = DictionaryOrder::Sorted);
// LanguageColumn from the locale (LC_ALL, LC_MESSAGES, LANG), overridden by a value 1..6 on the first
// line of "ForceLang.txt" in the current folder.
void SelectLanguage();
