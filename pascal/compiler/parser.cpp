#include "pascal/compiler/parser.h"

#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tokens.h"

namespace {

constexpr size_t MaxTokenText = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// A letter of Windows-1252 beyond ASCII (é, Ç, œ, ß ...), which no name may hold.
bool IsOtherLetter(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F: case 0xAA: case 0xB5:
    case 0xBA:
      return true;
    default:
      return static_cast<unsigned char>(c) >= 0xC0 && c != '\xD7' && c != '\xF7';  // not × nor ÷
  }
}

void CutText(std::string& s) {
  if (s.size() > MaxTokenText) s.resize(MaxTokenText);
}

}  // namespace

TParser::TParser(SourceText source, Compiler* owner)
    : text_(std::move(source.text)), unheld_(std::move(source.unheld)), owner_(owner) {
  NextToken();
}

void TParser::Restore(const State& s) {
  pos_ = s.pos;
  lineStart_ = s.lineStart;
  tokenStart_ = s.tokenStart;
  line_ = s.line;
  token_ = s.token;
}

void TParser::SwapSlotsAB() {
  slotB_ = Save();
  Restore(slotA_);
}

std::string TParser::Peek() {
  State s = Save();
  std::string qualifier = owner_ ? owner_->qualifier : std::string();
  NextToken();
  std::string next = token_.text;
  Restore(s);
  if (owner_) owner_->qualifier = qualifier;  // a unit name read ahead qualifies nothing yet
  return next;
}

bool TParser::Expect(uint8_t code, int message) {
  if (token_.code == code) {
    NextToken();
    return true;
  }
  if (message >= 0 && owner_) owner_->ReportErrorAt(ErrorMessage(message), Line(), Column());
  return false;
}

void TParser::Fail(const std::string& text) {
  if (owner_) owner_->ReportErrorAt(text, Line(), Column());
  pos_ = text_.size();
  token_ = TToken{};
  token_.code = tk::Eof;
}

// A line ends with LF, or with a CR that no LF follows (a source with CR line ends).
bool TParser::LineEndAt(size_t pos) const {
  return text_[pos] == '\n' || (text_[pos] == '\r' && (pos + 1 >= text_.size() || text_[pos + 1] != '\n'));
}

// A letter no name may hold, in a name or where one starts: refused at its own place, where it would end
// the name and be read as a token of its own (a name cut short, or a separator missing).
void TParser::RefuseNameCharacter() {
  tokenStart_ = pos_;
  Fail(ErrorMessage(ExtraMessage::NameCharacter) + FromSource(text_.substr(pos_, 1)));
}

// A character that Windows-1252 cannot hold, outside a comment: refused at its own place, never kept
// as another character.
void TParser::RefuseUnheld() {
  tokenStart_ = pos_;
  Fail(ErrorMessage(ExtraMessage::UnheldCharacter) + unheld_.at(pos_));
}

void TParser::SkipBlanks() {
  while (pos_ < text_.size()) {
    unsigned char c = text_[pos_];
    if (LineEndAt(pos_)) {
      ++pos_;
      ++line_;
      lineStart_ = pos_;
    } else if (c == '/') {
      if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
      } else {
        return;
      }
    } else if (c == '{') {
      int depth = 0;
      do {
        if (pos_ >= text_.size()) {
          Fail(ErrorMessage(63));
          return;
        }
        const bool lineEnd = LineEndAt(pos_);
        char d = text_[pos_++];
        if (d == '{') ++depth;
        else if (d == '}') --depth;
        else if (lineEnd) ++line_, lineStart_ = pos_;
      } while (depth > 0);
    } else if ((c >= '!' && c <= '.') || (c >= '0' && c <= 'z') || c >= '|') {
      return;
    } else {
      ++pos_;  // blanks, tabs, carriage returns, other control characters
    }
  }
}

void TParser::NextToken() {
  token_ = TToken{};
  SkipBlanks();
  tokenStart_ = pos_;
  if (pos_ >= text_.size()) {
    token_.code = tk::Eof;
    return;
  }
  char c = text_[pos_];
  if (unheld_.contains(pos_)) {
    RefuseUnheld();
    return;
  }
  if (c == '\'' || c == '#') {
    ScanString();
  } else if (c == '$') {
    ++pos_;
    while (pos_ < text_.size() && IsHexDigit(text_[pos_])) ++pos_;
    token_.code = tk::IntLit;
    token_.text = text_.substr(tokenStart_, pos_ - tokenStart_);
    CutText(token_.text);
  } else if (IsDigit(c) || (c == '-' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
    ScanNumber();
  } else if (IsLetter(c) || IsOtherLetter(c)) {
    while (pos_ < text_.size() && (IsLetter(text_[pos_]) || IsDigit(text_[pos_]))) ++pos_;
    if (pos_ < text_.size() && IsOtherLetter(text_[pos_])) {
      RefuseNameCharacter();
      return;
    }
    token_.code = tk::Ident;
    token_.text = text_.substr(tokenStart_, pos_ - tokenStart_);
  } else {
    ++pos_;
    token_.text = std::string(1, c);
    token_.code = tk::Other;
  }
  ClassifyToken();
}

// Quoted parts and #codes in any sequence form one literal; inside quotes two quotes stand for one.
void TParser::ScanString() {
  std::string value;
  while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
    if (text_[pos_] == '#') {
      ++pos_;
      unsigned code = 0;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) code = (code * 10 + unsigned(text_[pos_++] - '0')) % 256;
      value += char(code);
      continue;
    }
    size_t open = pos_++;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') {
        pos_ = open;
        Fail(ErrorMessage(ExtraMessage::UnclosedString));
        return;
      }
      if (unheld_.contains(pos_)) {
        RefuseUnheld();
        return;
      }
      if (text_[pos_] == '\'') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
          value += '\'';
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      value += text_[pos_++];
    }
  }
  CutText(value);
  token_.code = tk::StringLit;
  token_.text = std::move(value);
}

// Digits, then a real only when a "." follows that does not start ".."; the fraction is any run of
// digits and dots. A leading "-" belongs to the number.
void TParser::ScanNumber() {
  if (text_[pos_] == '-') ++pos_;
  while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  token_.code = tk::IntLit;
  if (pos_ < text_.size() && text_[pos_] == '.' && !(pos_ + 1 < text_.size() && text_[pos_ + 1] == '.')) {
    token_.code = tk::RealLit;
    while (pos_ < text_.size() && (IsDigit(text_[pos_]) || text_[pos_] == '.')) ++pos_;
  }
  token_.text = text_.substr(tokenStart_, pos_ - tokenStart_);
  CutText(token_.text);
}

void TParser::ClassifyToken() {
  switch (token_.code) {
    case tk::Ident:
      ClassifyIdentifier();
      return;
    case tk::Other:
      break;
    default:
      return;
  }
  char c = token_.text[0];
  char n = NextChar();
  auto pair = [&](uint8_t code) {
    token_.text += n;
    ++pos_;
    token_.code = code;
  };
  switch (c) {
    case ':': if (n == '=') pair(tk::Assign); else token_.code = tk::Colon; break;
    case '<':
      if (n == '>') pair(tk::NotEqual);
      else if (n == '=') pair(tk::LessEqual);
      else token_.code = tk::Less;
      break;
    case '>': if (n == '=') pair(tk::GreaterEqual); else token_.code = tk::Greater; break;
    case '=': token_.code = tk::Equal; break;
    case '+': token_.code = tk::Plus; break;
    case '-': token_.code = tk::Minus; break;
    case '/': token_.code = tk::Slash; break;
    case '*': token_.code = tk::Star; break;
    case '^': token_.code = tk::Caret; break;
    case '&': token_.code = tk::And; break;
    case '[': token_.code = tk::LBracket; break;
    case ']': token_.code = tk::RBracket; break;
    case '(': token_.code = tk::LParen; break;
    case ')': token_.code = tk::RParen; break;
    case '.': token_.code = tk::Dot; break;
    case ',': token_.code = tk::Comma; break;
    case ';': token_.code = tk::Semicolon; break;
    default: break;
  }
}

void TParser::ClassifyIdentifier() {
  CutText(token_.text);
  std::string upper = UpperCase(token_.text);
  if (owner_) {
    if (uint8_t code = owner_->TypeToken(upper)) {
      token_.code = code;
      return;
    }
  }
  token_.code = LookupKeyword(upper, owner_ && owner_->shortKeywords);
  if (token_.code != tk::Ident || !owner_) return;

  if (!owner_->readingHeading) {
    int index = owner_->FindVar(upper);
    if (index < 0) index = owner_->FindStringConst("'" + token_.text + "'");
    if (index >= 0) {
      const TVar& v = owner_->vars[size_t(index)];
      token_.symType = v.type;
      token_.symIndex = index;
      token_.symLocal = v.local;
      token_.symByRef = v.byRef;
      token_.symObjectMember = v.objectMember;
      if (v.type == pt::ConstInt) {
        token_.code = tk::IntLit;
        token_.text = v.value;
        return;
      }
    }
  }

  // A used unit's name followed by "." qualifies the one symbol that follows.
  if (NextChar() == '.' && owner_->IsUnitName(upper)) {
    owner_->qualifier = upper;
    ++pos_;
    NextToken();
  }
}
