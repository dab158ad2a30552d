/*
 * Converts menu source text to a tree of MenuItem and back. MenuParser reads a popup's contents by
 * recursion, one level for each BEGIN and END pair, and PrintLevel walks the finished tree the
 * same way. Both use one table of option names, so flags are spelled alike in the two directions.
 */
#include "buildtools/formc/menutext.h"

namespace {

struct FlagName {
  const char* name;
  uint16_t bit;
};

// FlagText prints names in this order and leaves out a bit that has no row here; formc's unmenu
// command notices such a loss when it compares the bytes.
constexpr FlagName kFlags[] = {{"GRAYED", 0x0001}, {"INACTIVE", 0x0002},     {"CHECKED", 0x0008},
                               {"MENUBARBREAK", 0x0020}, {"MENUBREAK", 0x0040}, {"HELP", 0x4000}};

// The words after a caption: ", id" for an item, then option names, separated by commas or blanks.
std::vector<std::string> Options(const SourceLine& line, size_t from) {
  // Joined and split afresh because commas may cling to words: ", 101, GRAYED" gives "101" and
  // "GRAYED". The blank added after each token also closes the last word.
  std::string joined;
  for (size_t i = from; i < line.tokens.size(); ++i) {
    if (line.tokens[i].quoted) line.fail("unexpected string");
    joined += line.tokens[i].text + " ";
  }
  std::vector<std::string> words;
  std::string word;
  for (char c : joined) {
    if (c == ',' || c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// Combines the options from index from onwards; "GRAYED" and "CHECKED" give 0x0001 | 0x0008 =
// 0x0009. An item passes 1 to step over its id, a popup 0.
uint16_t FlagsOf(const SourceLine& line, const std::vector<std::string>& words, size_t from) {
  uint16_t flags = 0;
  for (size_t i = from; i < words.size(); ++i) {
    bool known = false;
    for (const auto& f : kFlags)
      if (words[i] == f.name) flags |= f.bit, known = true;
    if (!known) line.fail("unknown menu option '" + words[i] + "'");
  }
  return flags;
}

class MenuParser {
public:
  explicit MenuParser(std::string_view text) : lines_(ReadSourceLines(text)) {}

  // Level(0) stops at an END without consuming it, so a line left over here is a stray END.
  std::vector<MenuItem> Parse() {
    std::vector<MenuItem> bar = Level(0);
    if (pos_ < lines_.size()) lines_[pos_].fail("'END' without its 'BEGIN'");
    if (bar.empty()) throw SourceError(0, "the menu holds no popup");
    return bar;
  }

private:
  // Reads the items of one level. Below the bar it consumes the END that closes it and refuses an
  // empty popup.
  std::vector<MenuItem> Level(int depth) {
    std::vector<MenuItem> items;
    while (pos_ < lines_.size()) {
      const SourceLine& line = lines_[pos_];
      const std::string& key = line.word(0);
      if (key == "END") {
        if (depth == 0) return items;
        line.expectCount(1);
        ++pos_;
        if (items.empty()) line.fail("a popup holds no item");
        return items;
      }
      ++pos_;
      MenuItem item;
      if (key == "POPUP") {
        item.popup = true;
        item.caption = line.wide(1);
        item.flags = FlagsOf(line, Options(line, 2), 0);
        // The test for the end of input comes first, so the index stays in range.
        if (pos_ == lines_.size() || lines_[pos_].word(0) != "BEGIN") line.fail("'POPUP' without 'BEGIN'");
        lines_[pos_++].expectCount(1);
        item.items = Level(depth + 1);
      } else if (key == "MENUITEM") {
        if (depth == 0) line.fail("the menu bar holds popups only");
        if (line.tokens.size() == 2 && !line.tokens[1].quoted && line.tokens[1].text == "SEPARATOR") {
          // A separator is an item left as it was made, with nothing filled in.
          items.push_back(item);
          continue;
        }
        item.caption = line.wide(1);
        if (item.caption.empty()) line.fail("an empty caption makes a separator: write MENUITEM SEPARATOR");
        std::vector<std::string> words = Options(line, 2);
        if (words.empty()) line.fail("the command id is missing");
        // A line made of the id alone lets integer check its range and report errors under the
        // original line number.
        SourceLine idLine{line.number, {Token{false, words[0]}}};
        item.id = uint16_t(idLine.integer(0, 0, 65535));
        item.flags = FlagsOf(line, words, 1);
      } else {
        line.fail("'" + key + "' where POPUP, MENUITEM or END belongs");
      }
      items.push_back(std::move(item));
    }
    // Running out of lines is a proper end for the menu bar alone.
    if (depth > 0) throw SourceError(0, "the menu ends inside a popup");
    return items;
  }

  std::vector<SourceLine> lines_;
  size_t pos_ = 0;
};

// Each name brings its own leading comma, so 0x0009 gives ", GRAYED, CHECKED" and no flags give
// nothing.
std::string FlagText(uint16_t flags) {
  std::string s;
  for (const auto& f : kFlags)
    if (flags & f.bit) s += std::string(", ") + f.name;
  return s;
}

// Appends one level, indented two blanks per depth, and calls itself for the contents of a popup.
void PrintLevel(std::string& out, const std::vector<MenuItem>& items, int depth) {
  std::string indent(size_t(2 * depth), ' ');
  for (const MenuItem& item : items) {
    if (item.popup) {
      out += indent + "POPUP " + QuoteWide(item.caption) + FlagText(item.flags) + "\n";
      out += indent + "BEGIN\n";
      PrintLevel(out, item.items, depth + 1);
      out += indent + "END\n";
    } else if (item.caption.empty() && item.id == 0 && item.flags == 0) {
      out += indent + "MENUITEM SEPARATOR\n";
    } else {
      out += indent + "MENUITEM " + QuoteWide(item.caption) + ", " + std::to_string(item.id) + FlagText(item.flags) + "\n";
    }
  }
}

}  // namespace

std::vector<MenuItem> ParseMenuSource(std::string_view text) { return MenuParser(text).Parse(); }

std::string MenuSourceText(const std::vector<MenuItem>& bar) {
  std::string out;
  PrintLevel(out, bar, 0);
  return out;
}
