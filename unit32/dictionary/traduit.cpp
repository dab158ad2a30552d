/*
 * Translates user-visible text by searching an in-memory table of six-column entries and returning
 * the cell that LanguageColumn selects. Translate and TranslateAlways choose the project or
 * program table and hand over to TranslateWith, which searches through Lookup and appends a text
 * it does not find. A translation call can therefore grow the table and invalidate references held
 * into it. SelectLanguage sets the column for all later calls, and InitDictionaries runs it before
 * loading the program's table.
 */
#include "unit32/dictionary/traduit.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <cstdlib>

#include "platform/codepage.h"
#include "unit32/files/gestfile.h"

int LanguageColumn = 1;
TDictionary ProgramDictionary;
TDictionary ProjectDictionary;
thread_local bool TranslationOn = true;
bool UseProjectDictionary = false;
bool ProjectDictionaryUnicode = false;

namespace {

bool isNumber(const std::u16string& text) {
  double value;
  return TextToFloat(platform::wideToUtf8(TrimBlanks(text)), value);
}

// The C and POSIX locales (and no locale at all) are the English-language ones.
int columnOfLanguage(std::string_view code) {
  struct Language {
    const char* code;
    int column;
  } languages[] = {{"", 2}, {"C", 2}, {"POSIX", 2}, {"de", 4}, {"en", 2}, {"es", 5}, {"fr", 1}, {"it", 3}};
  for (auto l : languages)
    if (code == l.code) return l.column;
  return 6;
}

}  // namespace

std::string FoldAccents(std::string_view ansi) {
  std::string out(ansi);
  for (auto& c : out) {
    // Plain char may be signed, in which case bytes from 0x80 up would be negative and never reach
    // these ranges.
    auto b = static_cast<unsigned char>(c);
    if (b >= 0xE0 && b <= 0xE5) c = 'a';
    else if (b >= 0xE8 && b <= 0xEB) c = 'e';
  }
  return out;
}

// Windows-1252 and UTF-16 agree on 0xE0..0xEB, so this keys a text as its ANSI form would, while
// characters outside the code page stay as they are instead of becoming '?'.
std::u16string FoldAccents(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) {
    if (c >= 0xE0 && c <= 0xE5) c = u'a';
    else if (c >= 0xE8 && c <= 0xEB) c = u'e';
  }
  return out;
}

std::u16string TakeTabField(std::u16string& line) {
  size_t tab = line.find(u'\t');
  std::u16string field = line.substr(0, tab);
  // Without a tab the whole line has to go explicitly: npos + 1 wraps to 0 and would erase
  // nothing. "Oui\tYes" returns "Oui" and leaves "Yes".
  line.erase(0, tab == std::u16string::npos ? line.size() : tab + 1);
  return field;
}

namespace {

// The translation of a text (not empty, no number) when the dictionary holds it.
std::optional<std::u16string> Lookup(const TDictionary& dictionary, const std::u16string& text) {
  const size_t language = static_cast<size_t>(LanguageColumn - 1);
  const std::u16string key = FoldAccents(text);
  // Columns form the outer loop, so a French match in any entry wins over a match in a later
  // column. Searching the other columns too lets a text that is already translated be recognised.
  for (size_t column = 0; column < 6; ++column) {
    for (const auto& entry : dictionary) {
      if (entry.Columns[column] != key) continue;
      std::u16string result = column == language ? key : entry.Columns[language];
      // An empty cell falls back to English, then to the caller's own text with its accents
      // intact.
      if (result.empty()) result = entry.Columns[1];
      if (result.empty()) return text;
      // A French text ending in a blank keeps one, whether or not its translation was stored with it.
      if (text.back() == u' ' && result.back() != u' ') result += u' ';
      return result;
    }
  }
  return std::nullopt;
}

}  // namespace

std::u16string TranslateWith(TDictionary& dictionary, const std::u16string& text) {
  // The range check also protects Lookup, which uses LanguageColumn - 1 as an array index. French
  // needs no search.
  if (LanguageColumn < 2 || LanguageColumn > 6 || text.empty() || isNumber(text)) return text;
  if (std::optional<std::u16string> found = Lookup(dictionary, text)) return *found;
  const std::u16string key = FoldAccents(text);
  TMotsDico added;
  // Only the current language's cell is filled, so the next call finds the entry there and adds no
  // duplicate. With column 4, "Arrêt" is stored as "Arret" in Columns[3], and both calls return
  // "Arret".
  added.Columns[static_cast<size_t>(LanguageColumn - 1)] = key;
  dictionary.push_back(std::move(added));
  return key;
}

std::u16string TranslateMenuItem(const std::u16string& caption) {
  if (TranslationOn && LanguageColumn >= 2 && LanguageColumn <= 6 && !caption.empty() &&
      caption.find(u'&') == std::u16string::npos) {
    try {
      // Lookup is called directly because TranslateWith would add the "&" form to the dictionary
      // on a miss.
      if (std::optional<std::u16string> command = Lookup(ProgramDictionary, u"&" + caption)) {
        std::erase(*command, u'&');
        return *command;
      }
    } catch (...) {
    }
  }
  return Translate(caption);
}

std::u16string Translate(const std::u16string& text) {
  if (!TranslationOn || text.empty()) return text;
  try {
    return TranslateWith(UseProjectDictionary ? ProjectDictionary : ProgramDictionary, text);
  } catch (...) {
    // A failure while translating shows the source text instead; TranslateAlways and TranslateMain
    // let the exception through.
    return text;
  }
}

std::u16string TranslateAlways(const std::u16string& text) {
  return TranslateWith(UseProjectDictionary ? ProjectDictionary : ProgramDictionary, text);
}

std::u16string TranslateMain(const std::u16string& text) { return TranslateWith(ProgramDictionary, text); }

std::string TranslateUtf8(const std::string& utf8) {
  return platform::wideToUtf8(Translate(platform::utf8ToWide(utf8)));
}

bool SameInAnyLanguage(const std::u16string& text, const std::u16string& french) {
  if (text == french) return true;
  // An empty column is a language without a translation, not a translation that reads "".
  if (text.empty()) return false;
  const std::u16string key = FoldAccents(french);
  for (const TMotsDico& entry : ProgramDictionary)
    if (entry.Columns[0] == key && std::find(entry.Columns.begin(), entry.Columns.end(), text) != entry.Columns.end())
      return true;
  return false;
}

std::u16string ChoiceInThisLanguage(const std::u16string& text, const std::vector<const char16_t*>& french) {
  // The first matching item wins, so the order of the list matters when two items share a
  // translation.
  for (const char16_t* item : french)
    if (SameInAnyLanguage(text, item)) return Translate(item);
  return text;
}

std::string FillPieces(std::string_view text, const std::vector<std::string>& pieces) {
  std::string filled;
  for (size_t i = 0; i < text.size(); ++i) {
    // A mark is one digit: "%12" is piece 1 followed by "2". With two pieces "%3" is copied as it
    // stands. Inserted pieces are not scanned again, so a "%1" inside one stays.
    const bool mark = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
    const size_t piece = mark ? size_t(text[i + 1] - '1') : pieces.size();
    if (piece < pieces.size()) {
      filled += pieces[piece];
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

std::string TranslateFilled(const std::string& utf8, const std::vector<std::string>& pieces) {
  // Translating before filling keeps one dictionary entry per message rather than one for each set
  // of names and numbers.
  return FillPieces(TranslateUtf8(utf8), pieces);
}

void SelectLanguage() {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty is passed over, and the first one with a value decides.
    if (value && *value) {
      locale = value;
      break;
    }
  }
  // Only the language part counts: "de_DE.UTF-8" becomes "de" and gives column 4, while "pt_BR" is
  // not listed and gives 6.
  LanguageColumn = columnOfLanguage(locale.substr(0, locale.find_first_of("_.@")));

  TextFile force;
  std::string line;
  if (force.reset("ForceLang.txt") && force.readLine(line)) {
    line = TrimBlanks(line);
    int forced = 0;
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), forced);
    // The number must take up the whole trimmed line, so "3x" and "7" both leave the locale's
    // choice in place.
    if (error == std::errc() && end == line.data() + line.size() && forced >= 1 && forced <= 6)
      LanguageColumn = forced;
  }
}

void InitDictionaries(const std::string& programFolder) {
  ProgramDictionary.clear();
  ProjectDictionary.clear();
  SelectLanguage();
  LoadDictionary(programFolder + "/Dico.lng", ProgramDictionary);
}
