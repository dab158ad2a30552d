/*
 * Parses RTF in one forward pass and builds the document through a text cursor. Read sends a brace
 * to the group stack, a backslash to Control and other text to Byte; text gathers in pending_
 * until Flush inserts it in the format of state_. Flush therefore has to run before the format
 * changes, which is why braces and control words call it first. Fonts and colours are looked up
 * when text is inserted, so their tables must come before the text that uses them.
 */
#include "unit32/components/rtfreader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <vector>

#include "platform/codepage.h"

namespace {

// Where the characters of the current group go: into the document, into one of the two tables, or
// nowhere.
enum class Destination { Text, FontTable, ColourTable, Skip };

constexpr size_t kMaxWordLength = 32;
// Sizes are in half-points, as \fs gives them: 24 is 12 pt, and anything above 3276 is held at
// 1638 pt.
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276;

// What a group keeps: '}' returns to the state at its '{'.
struct State {
  Destination destination = Destination::Text;
  int font = -1;  // -1: the document's default font
  int halfPoints = kDefaultHalfPoints;
  int colour = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  int unicodeSkip = 1;  // \ucN: fallback characters after each \uN
  Qt::Alignment alignment = Qt::AlignLeft;
};

bool IsSkippedDestination(std::string_view word) {
  static constexpr std::string_view skipped[] = {
      "stylesheet", "info",   "pict",     "object",    "header",   "headerl",           "headerr", "headerf",
      "footer",     "footerl", "footerr", "footerf",   "footnote", "listtable", "listoverridetable", "revtbl",
      "filetbl",    "xe",     "tc",       "private"};
  return std::find(std::begin(skipped), std::end(skipped), word) != std::end(skipped);
}

// Returns 0 for a word that is no symbol, so the caller can use the result as its condition.
char16_t SymbolOf(std::string_view word) {
  static const std::map<std::string_view, char16_t> symbols = {
      {"tab", u'\t'},       {"line", u'\u2028'},  {"emdash", u'\u2014'},    {"endash", u'\u2013'},
      {"lquote", u'\u2018'}, {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'},
      {"bullet", u'\u2022'}, {"emspace", u'\u2003'}, {"enspace", u'\u2002'}};
  auto it = symbols.find(word);
  return it == symbols.end() ? 0 : it->second;
}

class Reader {
public:
  Reader(std::string_view rtf, QTextDocument& document) : in_(rtf), cursor_(&document) {}

  void Read() {
    while (pos_ < in_.size()) {
      char c = in_[pos_++];
      if (c == '{') {
        Flush();
        groups_.push_back(state_);
        skip_ = 0;
      } else if (c == '}') {
        Flush();
        // This must precede the restoring of state_, since it needs the closing group's own
        // destination. A '}' without an open group ends the reading.
        CloseGroup();
        if (groups_.empty()) break;
        state_ = groups_.back();
        groups_.pop_back();
        skip_ = 0;
        if (groups_.empty()) break;  // the document's group has closed
      } else if (c == '\\') {
        Control();
      } else if (c != '\r' && c != '\n') {
        Byte(uint8_t(c));
      }
    }
    // Text that ends without its closing brace is still inserted.
    Flush();
  }

private:
  // A font table entry or colour that its group closes without a ';' still counts.
  void CloseGroup() {
    if (state_.destination == Destination::FontTable && !fontName_.isEmpty()) Character(u';');
  }

  void Control() {
    if (pos_ >= in_.size()) return;
    char c = in_[pos_];
    if (std::isalpha(uint8_t(c))) {
      Word();
      return;
    }
    ++pos_;
    switch (c) {
      case '\'': {
        int value = 0;
        int digits = 0;
        for (; digits < 2 && pos_ < in_.size() && std::isxdigit(uint8_t(in_[pos_])); ++digits, ++pos_)
          value = value * 16 + (std::isdigit(uint8_t(in_[pos_])) ? in_[pos_] - '0' : std::tolower(in_[pos_]) - 'a' + 10);
        // \'e9 gives 14 * 16 + 9 = 233. With fewer than two hex digits, those found are consumed
        // and add nothing.
        if (digits == 2) Byte(uint8_t(value));
        break;
      }
      // The rest of the group is skipped; its '}' brings the old destination back with the saved
      // state.
      case '*': state_.destination = Destination::Skip; break;
      case '~': Character(u'\u00A0'); break;
      case '_': Character(u'\u2011'); break;
      case '\r':
      // A backslash at the end of a line counts as \par.
      case '\n': Word("par", false, 0); break;
      case '\\':
      case '{':
      case '}': Byte(uint8_t(c)); break;
      default: break;  // \- optional hyphen and unknown symbols
    }
  }

  void Word() {
    size_t start = pos_;
    while (pos_ < in_.size() && std::isalpha(uint8_t(in_[pos_]))) ++pos_;
    // All the letters are consumed, but only the first 32 make up the word.
    std::string_view word = in_.substr(start, std::min(pos_ - start, kMaxWordLength));
    // A '-' belongs to the word only when a digit follows; otherwise it is left in place as text.
    bool negative = pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && std::isdigit(uint8_t(in_[pos_ + 1]));
    if (negative) ++pos_;
    bool hasParam = pos_ < in_.size() && std::isdigit(uint8_t(in_[pos_]));
    int64_t value = 0;
    // The value stops at INT32_MAX, so a long run of digits cannot overflow and its negative still
    // fits an int.
    for (; pos_ < in_.size() && std::isdigit(uint8_t(in_[pos_])); ++pos_) value = std::min<int64_t>(value * 10 + (in_[pos_] - '0'), INT32_MAX);
    // One space ends the word and is not text; a second one is.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    Word(word, hasParam, int(negative ? -value : value));
  }

  void Word(std::string_view word, bool hasParam, int param) {
    Flush();
    if (word == "bin") {  // binary data: stepped over, within the text
      // \bin5 steps over five bytes, so braces among them open or close no group. This is done
      // before the destination is looked at because skipped groups can hold binary data too. A
      // negative count steps over nothing, and one too large stops at the end of the input.
      pos_ += std::min<size_t>(size_t(std::max(param, 0)), in_.size() - pos_);
      return;
    }
    // Inside a skipped group no word can choose another destination, so it stays skipped up to its
    // '}'.
    if (state_.destination != Destination::Skip) {
      if (word == "fonttbl") state_.destination = Destination::FontTable;
      else if (word == "colortbl") state_.destination = Destination::ColourTable;
      else if (IsSkippedDestination(word)) state_.destination = Destination::Skip;
    }
    // \b and \b1 switch on, \b0 switches off.
    bool on = !hasParam || param != 0;
    switch (state_.destination) {
      case Destination::Skip: return;
      case Destination::FontTable:
        if (word == "f") {
          fontNumber_ = param;
          fontName_.clear();
        }
        return;
      case Destination::ColourTable:
        if (int* part = word == "red" ? &red_ : word == "green" ? &green_ : word == "blue" ? &blue_ : nullptr) {
          *part = std::clamp(param, 0, 255);
          // Tells an entry that names a colour, black included, from an empty one.
          colourGiven_ = true;
        }
        return;
      case Destination::Text: break;
    }
    if (skip_ > 0 && word != "u") {
      --skip_;
      return;
    }
    if (word == "u") {
      if (!hasParam) return;
      skip_ = 0;
      Character(char16_t(param < 0 ? param + 65536 : param));
      skip_ = state_.unicodeSkip;
    } else if (word == "uc") {
      state_.unicodeSkip = std::max(param, 0);
    } else if (word == "deff") {
      defaultFont_ = param;
    } else if (word == "plain") {
      State plain;
      plain.destination = state_.destination;
      plain.unicodeSkip = state_.unicodeSkip;
      plain.alignment = state_.alignment;
      state_ = plain;
    } else if (word == "b") {
      state_.bold = on;
    } else if (word == "i") {
      state_.italic = on;
    } else if (word == "ul") {
      state_.underline = on;
    } else if (word == "ulnone") {
      state_.underline = false;
    } else if (word == "strike") {
      state_.strike = on;
    } else if (word == "f") {
      state_.font = param;
    } else if (word == "fs") {
      state_.halfPoints = hasParam && param > 0 ? std::min(param, kMaxHalfPoints) : kDefaultHalfPoints;
    } else if (word == "cf") {
      state_.colour = param;
    } else if (word == "pard") {
      state_.alignment = Qt::AlignLeft;
    } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
      state_.alignment = word == "ql" ? Qt::AlignLeft : word == "qc" ? Qt::AlignHCenter : word == "qr" ? Qt::AlignRight : Qt::AlignJustify;
    } else if (word == "par" || word == "sect") {
      // Flush aligns only when there is text, so this call covers an empty paragraph and an
      // alignment given after the last text.
      AlignBlock();
      cursor_.insertBlock();
    } else if (char16_t symbol = SymbolOf(word)) {
      Character(symbol);
    }
  }

  void Byte(uint8_t b) {
    char c = char(b);
    Character(platform::ansiToWide(std::string_view(&c, 1))[0]);
  }

  void Character(char16_t c) {
    // Plain characters and \'hh bytes both arrive here, so each counts as one fallback character.
    if (skip_ > 0) {
      --skip_;
      return;
    }
    switch (state_.destination) {
      case Destination::Text: pending_ += QChar(c); break;
      case Destination::FontTable:
        if (c != u';') {
          fontName_ += QChar(c);
        } else {
          // A blank name is not stored, and text in that font then gets no family.
          if (QString name = fontName_.trimmed(); !name.isEmpty()) fonts_[fontNumber_] = name;
          fontName_.clear();
        }
        break;
      case Destination::ColourTable:
        if (c == u';') {
          // The position in the table is the \cf number: ";\red255;" stores the default colour as
          // 0 and red as 1.
          colours_.push_back(colourGiven_ ? std::optional<QColor>(QColor(red_, green_, blue_)) : std::nullopt);
          red_ = green_ = blue_ = 0;
          colourGiven_ = false;
        }
        break;
      case Destination::Skip: break;
    }
  }

  QTextCharFormat Format() const {
    QTextCharFormat f;
    auto font = fonts_.find(state_.font >= 0 ? state_.font : defaultFont_);
    if (font != fonts_.end()) f.setFontFamilies({font->second});
    f.setFontPointSize(state_.halfPoints / 2.0);
    // A number outside the table, or an entry without a colour, leaves the foreground unset.
    if (state_.colour >= 0 && size_t(state_.colour) < colours_.size() && colours_[size_t(state_.colour)])
      f.setForeground(*colours_[size_t(state_.colour)]);
    f.setFontWeight(state_.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(state_.italic);
    f.setFontUnderline(state_.underline);
    f.setFontStrikeOut(state_.strike);
    return f;
  }

  void AlignBlock() {
    QTextBlockFormat block = cursor_.blockFormat();
    if (block.alignment() == state_.alignment) return;
    block.setAlignment(state_.alignment);
    cursor_.setBlockFormat(block);
  }

  void Flush() {
    if (pending_.isEmpty()) return;
    AlignBlock();
    cursor_.insertText(pending_, Format());
    pending_.clear();
  }

  std::string_view in_;
  size_t pos_ = 0;
  QTextCursor cursor_;
  State state_;
  std::vector<State> groups_;
  QString pending_;  // text read in the current format, not yet in the document
  int skip_ = 0;     // fallback characters still to step over after \uN
  int defaultFont_ = 0;
  std::map<int, QString> fonts_;
  int fontNumber_ = 0;
  QString fontName_;
  std::vector<std::optional<QColor>> colours_;  // nullopt: the default colour
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colourGiven_ = false;
};

}  // namespace

bool ReadRtf(std::string_view rtf, QTextDocument& document) {
  if (!rtf.starts_with("{\\rtf")) return false;
  document.clear();
  Reader(rtf, document).Read();
  return true;
}
