// The shipped dictionary: its file format, one line per French text, and an English text for every text
// the programs can show. The texts are gathered where they are written: the shipped form and menu
// sources, the compiler's message table, every call in the code that translates or shows a literal
// text (the helpers named below), and every literal written with an accented letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "buildtools/formc/formtext.h"
#include "buildtools/formc/menutext.h"
#include "pascal/compiler/messages.h"
#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"

namespace fs = std::filesystem;

namespace {

// Calls whose literal arguments are texts shown through the dictionary, with the first and the last of
// their text arguments: the translation functions, the message, question and wait boxes, hints,
// file-dialog titles and the tray tip, and the windows' own translating helpers; object texts set by
// code too, which their form code translates. `FrenchText`
// marks a text kept in a table or a variable and translated where it is shown.
struct TextArguments {
  int first = 0, last = 9;
};
const std::map<std::string, TextArguments> TextHelpers = {
    {"Translate", {}},
    {"TranslateAlways", {}},
    {"TranslateMain", {}},
    {"TranslateUtf8", {}},
    {"TranslateAnsi", {}},
    {"TranslateFilled", {0, 0}},
    {"Tr", {}},
    {"QTr", {}},
    {"Translated", {}},
    {"TranslatedWait", {}},
    {"UniText", {}},
    {"PrintText", {}},
    {"QueueFieldLines", {0, 0}},
    {"FrenchText", {}},
    {"ShowMessageBox", {}},
    {"AskYesNo", {}},
    {"AskYesNoCancel", {}},
    {"ShowInformation", {}},
    {"ShowWarning", {}},
    {"ShowErrorMessage", {}},
    {"ShowError", {}},
    {"Ask", {}},
    {"WarnWithName", {}},
    {"ShowWaitWindow", {}},
    {"ShowGrammarError", {}},
    {"ShowCompileError", {}},
    {"SetObjectHint", {}},
    {"SetObjectText", {}},
    {"SetObjectTextOf", {1}},
    {"Button", {0, 0}},
    {"OnClick", {0, 0}},
    {"Fail", {0, 0}},
    {"OfferDriverLoad", {0, 0}},
    {"ChosenListName", {1, 1}},
    {"SetTrayIcon", {0, 0}},
    {"FillList", {0, 1}},
    {"SettingsList", {1, 2}},
    {"SelectFile", {2}},
    {"SelectOpenFile", {1}},
    {"SelectSaveFile", {}},
    {"AskInput", {}},
    {"Message", {0, 0}},
    {"Report", {0, 0}},
    {"report_", {0, 0}},
    {"inform", {}},
    {"Compile", {1, 1}},
    {"ModeButton", {0, 1}},
};

// The folders of the programs' code; tests below them are left out.
const char* const CodeFolders[] = {"editors", "ide", "pascal", "platform", "runtime", "tools", "unit32"};

// A text with a word in it: two letters in a row.
bool HasLetters(const std::u16string& text) {
  auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0xC0; };
  return std::adjacent_find(text.begin(), text.end(), [&](char16_t a, char16_t b) { return letter(a) && letter(b); }) !=
         text.end();
}

struct Gathered {
  std::map<std::u16string, std::string> texts;  // each text with the first place it was found
  std::vector<std::string> problems;            // texts that no dictionary line can hold

  void add(const std::u16string& text, const std::string& where) {
    // Punctuation, labels such as "B12", "In3" or "9.6k", and file patterns are shown as written.
    bool label = text.find(u' ') == std::u16string::npos && !text.empty() && text.back() >= u'0' && text.back() <= u'9';
    if (!HasLetters(text) || label || text.rfind(u"*.", 0) == 0) return;
    if (text.find_first_of(u"\t\r\n") != std::u16string::npos)
      problems.push_back(where +
                         ": a tab or line break cannot be part of a dictionary key: " + platform::wideToUtf8(text));
    else
      texts.emplace(text, where);
  }
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- Forms and menus --------------------------------------------------------------------------------

void GatherMenu(const std::vector<MenuItem>& items, const std::string& where, Gathered& out) {
  for (const MenuItem& item : items) {
    // The shortcut after the tab is no text: the caption before it is translated alone.
    out.add(item.caption.substr(0, item.caption.find(u'\t')), where);
    GatherMenu(item.items, where, out);
  }
}

void GatherComponent(const ComponentData& data, const std::string& where, Gathered& out) {
  auto has = [&](const char* field) { return data.fieldIndex(field) >= 0; };
  bool popup = FindComponentSchema("MPopup") == &data.schema();
  if (has("Caption")) out.add(platform::ansiToWide(data.text("Caption")), where);
  for (const char* field : {"Captions", "Lines"}) {
    if (!has(field)) continue;
    for (std::string line : data.list(field)) {
      if (popup) {  // tab-indented "caption,command" lines; "-" lines are separators
        line.erase(0, line.find_first_not_of('\t'));
        if (line.empty() || line[0] == '-') continue;
        line = line.substr(0, line.find(','));
      }
      out.add(platform::ansiToWide(line), where);
    }
  }
}

void GatherFormsAndMenus(Gathered& out) {
  const fs::path folder = SHIPPED_FORMS;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path& path = entry.path();
    const std::string where = path.filename().string();
    if (path.extension() == ".menu") GatherMenu(ParseMenuSource(ReadFile(path)), where, out);
    if (path.extension() != ".form") continue;
    FormDescription form =
        ParseFormSource(ReadFile(path), [&](const std::string& name) { return ReadFile(folder / name); });
    out.add(platform::ansiToWide(form.header.caption), where);
    for (const FormObject& object : form.objects) {
      const std::string at = where + " " + object.record.name;
      if (object.record.kind != 133) out.add(platform::ansiToWide(object.record.text), at);  // a Bmp names its picture
      if (object.component) GatherComponent(*object.component, at, out);
    }
  }
}

// ---- Code -------------------------------------------------------------------------------------------

struct Token {
  enum Kind { Word, Text, Mark } kind;
  std::string text;      // a word or a mark
  std::u16string value;  // a string literal's characters
  int line;
  bool bytes = false;  // the literal spells bytes with "\x" escapes: data such as a code-page text
};

// The tokens of a C++ source that matter here: words, string literals (escapes resolved) and single
// marks; comments, character literals and numbers' digit separators are skipped.
std::vector<Token> Tokenize(const std::string& s) {
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  auto literal = [&](size_t quote) {
    std::u16string value;
    bool bytes = false;
    std::string run;
    size_t j = quote + 1;
    for (; j < s.size() && s[j] != '"'; ++j) {
      if (s[j] != '\\') {
        run += s[j];
        continue;
      }
      value += platform::utf8ToWide(run);
      run.clear();
      char e = s[++j];
      switch (e) {
        case 'n':
          value += u'\n';
          break;
        case 't':
          value += u'\t';
          break;
        case 'r':
          value += u'\r';
          break;
        case 'x': {
          bytes = true;
          size_t n = 0;
          unsigned code = unsigned(std::stoul(s.substr(j + 1, 4), &n, 16));
          value += char16_t(code), j += n;
          break;
        }
        case 'u':
          value += char16_t(std::stoul(s.substr(j + 1, 4), nullptr, 16)), j += 4;
          break;
        default:
          value += char16_t(e);
          break;  // \\ \" \' \?
      }
    }
    value += platform::utf8ToWide(run);
    tokens.push_back({Token::Text, {}, value, line, bytes});
    i = j + 1;
  };
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n') {
      ++line, ++i;
    } else if (isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) i = s.size();
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      end = end == std::string::npos ? s.size() : end + 2;
      line += int(std::count(s.begin() + long(i), s.begin() + long(end), '\n'));
      i = end;
    } else if (c == '"') {
      literal(i);
    } else if (c == '\'') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != '\'') j += s[j] == '\\' ? 2 : 1;
      i = j + 1;
    } else if (isalnum(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      while (j < s.size() && (isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' ||
                              (s[j] == '\'' && isdigit(static_cast<unsigned char>(c)))))
        ++j;
      std::string word = s.substr(i, j - i);
      if (j < s.size() && s[j] == '"' && (word == "u" || word == "u8" || word == "U" || word == "L")) {
        literal(j);
      } else {
        tokens.push_back({Token::Word, word, {}, line});
        i = j;
      }
    } else {
      tokens.push_back({Token::Mark, std::string(1, c), {}, line});
      ++i;
    }
  }
  return tokens;
}

bool IsHelperCall(const std::vector<Token>& t, size_t i) {
  return t[i].kind == Token::Word && TextHelpers.count(t[i].text) && i + 1 < t.size() && t[i + 1].text == "(";
}

// The index of the ")" that closes the "(" at `open`.
size_t Closing(const std::vector<Token>& t, size_t open) {
  int depth = 0;
  for (size_t j = open; j < t.size(); ++j) {
    if (t[j].kind != Token::Mark) continue;
    if (t[j].text == "(") ++depth;
    if (t[j].text == ")" && --depth == 0) return j;
  }
  return t.size();
}

// One helper call: its literal texts (adjacent literals joined) are gathered. A text built with "+" from
// a literal and other pieces inside the call is translated whole and so never found: the fixed piece
// must be translated on its own (through a nested helper) before the pieces are joined.
void GatherCall(const std::vector<Token>& t, size_t at, const std::string& file, Gathered& out) {
  size_t end = Closing(t, at + 1);
  const TextArguments texts = TextHelpers.at(t[at].text);
  bool joined = false, literal = false;
  int depth = 0, argument = 0;
  auto checkArgument = [&](size_t j) {
    if (joined && literal)
      out.problems.push_back(file + ":" + std::to_string(t[j].line) + ": " + t[at].text +
                             " translates a text built from pieces; translate its fixed piece alone");
    joined = literal = false;
    ++argument;
  };
  for (size_t j = at + 2; j < end; ++j) {
    if (argument < texts.first || argument > texts.last) {  // names, numbers and code around the texts
      if (t[j].text == "(" || t[j].text == "[" || t[j].text == "{") ++depth;
      if (t[j].text == ")" || t[j].text == "]" || t[j].text == "}") --depth;
      if (t[j].text == "," && depth == 0) ++argument;
      continue;
    }
    if (IsHelperCall(t, j)) {  // gathered on its own; its result is a translated piece
      j = Closing(t, j + 1);
      continue;
    }
    const Token& k = t[j];
    if (k.kind == Token::Text) {
      std::u16string value = k.value;
      while (j + 1 < end && t[j + 1].kind == Token::Text) value += t[++j].value;
      out.add(value, file + ":" + std::to_string(k.line));
      literal = literal || HasLetters(value);
    } else if (k.text == "(" || k.text == "[" || k.text == "{") {
      ++depth;
    } else if (k.text == ")" || k.text == "]" || k.text == "}") {
      --depth;
    } else if (k.text == "+" && !(j + 1 < end && t[j + 1].text == "+") && !(t[j - 1].text == "+")) {
      joined = true;
    } else if (k.text == "," && depth == 0) {
      checkArgument(j);
    }
  }
  checkArgument(std::min(end, t.size() - 1));
}

bool HasAccent(const std::u16string& text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7; });
}

// Every literal with an accented letter, wherever it is written, is a French text for the screen (a
// table, a variable, a text given to some other call): it is gathered too, so that a text shown through
// a path the helpers above do not name still needs its entry. Bytes spelt with escapes are data (a
// link value, the run-time library's month names), and comments of generated Pascal sources ("//...")
// are file contents.
void GatherAccentedLiterals(const std::vector<Token>& t, const std::string& file, Gathered& out) {
  for (size_t j = 0; j < t.size(); ++j) {
    if (t[j].kind != Token::Text) continue;
    const size_t first = j;
    std::u16string value = t[j].value;
    bool bytes = t[j].bytes;
    while (j + 1 < t.size() && t[j + 1].kind == Token::Text) {
      value += t[++j].value;
      bytes = bytes || t[j].bytes;
    }
    if (HasAccent(value) && !bytes && value.rfind(u"//", 0) != 0)
      out.add(value, file + ":" + std::to_string(t[first].line));
  }
}

void GatherCode(Gathered& out) {
  for (const char* folder : CodeFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(SOURCE_ROOT) / folder)) {
      const fs::path& path = entry.path();
      if (path.extension() != ".cpp" && path.extension() != ".h") continue;
      if (path.string().find("/tests/") != std::string::npos) continue;
      const std::string file = fs::relative(path, SOURCE_ROOT).string();
      std::vector<Token> tokens = Tokenize(ReadFile(path));
      for (size_t i = 0; i < tokens.size(); ++i)
        if (IsHelperCall(tokens, i)) GatherCall(tokens, i, file, out);
      GatherAccentedLiterals(tokens, file, out);
    }
  }
}

void GatherCompilerMessages(Gathered& out) {
  for (int n = 0; n < ErrorMessageCount; ++n)
    out.add(platform::utf8ToWide(ErrorMessage(n)), "compiler message " + std::to_string(n));
  for (int m = 0; m < ExtraMessageCount; ++m)
    out.add(platform::utf8ToWide(ErrorMessage(ExtraMessage(m))), "compiler message");
}

// ---- The dictionary ---------------------------------------------------------------------------------

// The shipped file's lines, decoded.
std::vector<std::u16string> ShippedLines() {
  std::string bytes = ReadFile(SHIPPED_DICO);
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text += char16_t(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  std::vector<std::u16string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(u"\r\n", start);
    if (end == std::u16string::npos) {
      lines.push_back(text.substr(start) + u"<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(ShippedDictionary, IsUtf16WithSixColumnsAndOneLinePerFrenchText) {
  std::string bytes = ReadFile(SHIPPED_DICO);
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::map<std::u16string, std::vector<std::u16string>> englishOfKey;
  for (const std::u16string& line : ShippedLines()) {
    EXPECT_EQ(std::count(line.begin(), line.end(), u'\t'), 5) << "not six columns: " << platform::wideToUtf8(line);
    std::u16string rest = line;
    std::u16string key = FoldAccents(TakeTabField(rest));
    englishOfKey[key].push_back(TakeTabField(rest));
  }
  for (const auto& [key, english] : englishOfKey) {
    if (english.size() == 1) continue;
    std::string list;
    for (const auto& e : english) list += " \"" + platform::wideToUtf8(e) + "\"";
    ADD_FAILURE() << "\"" << platform::wideToUtf8(key) << "\" is in the dictionary " << english.size()
                  << " times, English:" << list;
  }
}

// A text filled with names and numbers after its translation ("Ligne %1 : %2") needs every mark in its
// English too, and no other: a missing mark drops a piece, a stray one shows "%3" to the user.
TEST(ShippedDictionary, EnglishKeepsTheMarksOfFilledTexts) {
  auto marks = [](const std::u16string& text) {
    std::multiset<char16_t> found;
    for (size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == u'%' && text[i + 1] >= u'1' && text[i + 1] <= u'9') found.insert(text[i + 1]);
    return found;
  };
  for (const std::u16string& line : ShippedLines()) {
    std::u16string rest = line;
    const std::u16string french = TakeTabField(rest), english = TakeTabField(rest);
    if (!english.empty() && marks(french) != marks(english))
      ADD_FAILURE() << "the marks differ: \"" << platform::wideToUtf8(french) << "\" / \"" << platform::wideToUtf8(english)
                    << "\"";
  }
}

TEST(ShippedDictionary, HasEnglishForEveryTextTheProgramsShow) {
  Gathered gathered;
  GatherFormsAndMenus(gathered);
  GatherCode(gathered);
  GatherCompilerMessages(gathered);
  ASSERT_GT(gathered.texts.size(), 0u);

  TDictionary dictionary;
  ASSERT_TRUE(LoadDictionary(SHIPPED_DICO, dictionary));
  std::string missing;
  for (const auto& [text, where] : gathered.texts) {
    const std::u16string key = FoldAccents(text);
    auto entry =
        std::find_if(dictionary.begin(), dictionary.end(), [&](const TMotsDico& e) { return e.Columns[0] == key; });
    if (entry == dictionary.end() || entry->Columns[1].empty())
      missing += "\n  " + where + ": \"" + platform::wideToUtf8(text) + "\"";
  }
  EXPECT_TRUE(missing.empty()) << "texts without English in resources/Dico.lng:" << missing;
  std::string problems;
  for (const std::string& p : gathered.problems) problems += "\n  " + p;
  EXPECT_TRUE(problems.empty()) << problems;
}

// The English help pages quote the captions, buttons and messages as the English screen shows them: a
// quoted text that is a French dictionary key with another English is one the English user never sees.
TEST(ShippedDictionary, EnglishHelpQuotesTheEnglishTexts) {
  TDictionary dictionary;
  ASSERT_TRUE(LoadDictionary(SHIPPED_DICO, dictionary));
  auto plain = [](std::u16string text) {  // the key of a menu text, without its accelerator mark
    text.erase(std::remove(text.begin(), text.end(), u'&'), text.end());
    return FoldAccents(text);
  };
  std::map<std::u16string, std::u16string> englishOf;
  for (const TMotsDico& entry : dictionary)
    if (!entry.Columns[1].empty()) englishOf.emplace(plain(entry.Columns[0]), entry.Columns[1]);
  std::string french;
  int pages = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(SHIPPED_HELP) / "US")) {
    if (entry.path().extension() != ".htm") continue;
    ++pages;
    std::u16string page = platform::utf8ToWide(ReadFile(entry.path()));
    for (auto [mark, text] : {std::pair<std::u16string, std::u16string>{u"&#39;", u"'"}, {u"&lt;", u"<"},
                              {u"&gt;", u">"}, {u"&amp;", u"&"}})
      for (size_t at; (at = page.find(mark)) != std::u16string::npos;) page.replace(at, mark.size(), text);
    for (size_t open = page.find(u'"'); open != std::u16string::npos; open = page.find(u'"', open + 1)) {
      const size_t close = page.find(u'"', open + 1);
      if (close == std::u16string::npos) break;
      const std::u16string quoted = page.substr(open + 1, close - open - 1);
      auto english = englishOf.find(plain(quoted));
      if (english != englishOf.end() && plain(english->second) != plain(quoted))
        french += "\n  " + entry.path().filename().string() + ": \"" + platform::wideToUtf8(quoted) + "\" reads \"" +
                  platform::wideToUtf8(english->second) + "\" on the screen";
      open = close;
    }
  }
  EXPECT_GT(pages, 0);
  EXPECT_TRUE(french.empty()) << "English help quoting French texts:" << french;
}

}  // namespace
