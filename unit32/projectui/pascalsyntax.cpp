/*
 * Splits a line of Pascal source into coloured runs in one scan from left to right. The caller
 * passes the lines in order with the same state variable, which carries an open comment or
 * directive over the line end. Each token found goes to a local helper that joins it to the
 * previous run when the style is the same.
 */
#include "unit32/projectui/pascalsyntax.h"

#include <QSet>

namespace {

const QColor KeywordColour(0x00, 0x00, 0x7F), CommentColour(0x00, 0x00, 0x80), DirectiveColour(0x7F, 0x7F, 0x00);
const QColor StringColour(0x7F, 0x00, 0x7F), NumberColour(0x00, 0x7F, 0x7F);

// Object Pascal's reserved words and directives, and the dialect's own.
const QSet<QString>& ReservedWords() {
  // Built on the first call and shared afterwards. The words are in lower case, so a word must be
  // lowered before the lookup.
  static const QSet<QString> words = [] {
    QSet<QString> set;
    for (const char* w :
         {"absolute", "abstract", "and",      "array",     "as",          "asm",       "begin",     "case",
          "cdecl",    "class",    "const",    "constructor", "default",   "destructor", "div",      "do",
          "downto",   "dynamic",  "else",     "end",       "equivalent",  "except",    "export",    "exports",
          "external", "file",     "finalization", "finally", "for",       "forward",   "function",  "goto",
          "if",       "implementation", "in", "index",     "inherited",   "initialization", "inline", "interface",
          "is",       "label",    "library",  "message",   "mod",         "name",      "nil",       "not",
          "object",   "of",       "or",       "out",       "override",    "packed",    "pascal",    "private",
          "procedure", "program", "property", "protected", "public",      "published", "raise",     "read",
          "record",   "register", "repeat",   "set",       "shl",         "shr",       "sobject",   "stdcall",
          "string",   "then",     "threadvar", "to",       "try",         "type",      "unit",      "until",
          "uses",     "var",      "virtual",  "while",     "with",        "write",     "xor",       "startdpm",
          "enddpm",   "start_prog"})
      set.insert(QString::fromLatin1(w));
    return set;
  }();
  return words;
}

bool IsWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsWordPart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

std::vector<SyntaxRun> PascalSyntaxRuns(const QString& line, PascalState& state) {
  std::vector<SyntaxRun> runs;
  auto add = [&](int start, int end, QColor colour, bool bold = false, bool italic = false) {
    if (end <= start) return;
    // Joins touching spans of one style: the two quoted parts of 'it''s' are scanned separately
    // but come out as a single run.
    if (!runs.empty() && runs.back().Start + runs.back().Length == start && runs.back().Colour == colour &&
        runs.back().Bold == bold && runs.back().Italic == italic) {
      runs.back().Length += end - start;
      return;
    }
    runs.push_back({start, end - start, colour, bold, italic});
  };
  const int n = int(line.size());
  int i = 0;
  while (i < n) {
    // Inside a comment or directive: up to its end, or to the line's end.
    if (state != PascalState::Code) {
      const bool paren = state == PascalState::ParenComment;
      // With "a *) b" inside a paren comment, close is 2 and end is 4, so the run takes in the end
      // mark and code resumes at index 4.
      const int close = line.indexOf(paren ? QStringLiteral("*)") : QStringLiteral("}"), i);
      const int end = close < 0 ? n : close + (paren ? 2 : 1);
      if (state == PascalState::Directive) add(i, end, DirectiveColour);
      else add(i, end, CommentColour, false, true);
      if (close >= 0) state = PascalState::Code;
      i = end;
      continue;
    }
    const QChar c = line[i];
    if (c == u'{') {
      // Consumes nothing: the next turn of the loop enters the branch above with the brace still
      // at i and colours it along with the comment.
      state = i + 1 < n && line[i + 1] == u'$' ? PascalState::Directive : PascalState::BraceComment;
    } else if (c == u'(' && i + 1 < n && line[i + 1] == u'*') {
      state = PascalState::ParenComment;
      // Both characters are consumed at once; otherwise the search for the end mark would match
      // the star of "(*" itself in "(*)".
      add(i, i + 2, CommentColour, false, true);
      i += 2;
    } else if (c == u'/' && i + 1 < n && line[i + 1] == u'/') {
      // The state stays Code, so this comment ends with the line.
      add(i, n, CommentColour, false, true);
      i = n;
    } else if (c == u'\'') {
      int end = i + 1;
      while (end < n && line[end] != u'\'') ++end;
      // Steps over the closing quote, or stops at n when the string is not closed; an open string
      // does not carry over to the next line.
      end = std::min(n, end + 1);
      add(i, end, StringColour);
      i = end;
    } else if (c == u'#' || c == u'$' || c.isDigit()) {
      // Letters are accepted so that $1F stays whole, and a dot only after a leading digit, as in
      // 3.14. In #13#10 the second # starts a new token.
      int end = i + 1;
      while (end < n && (line[end].isLetterOrNumber() || (line[end] == u'.' && c.isDigit()))) ++end;
      add(i, end, c == u'#' ? StringColour : NumberColour);
      i = end;
    } else if (IsWordStart(c)) {
      int end = i + 1;
      while (end < n && IsWordPart(line[end])) ++end;
      const bool reserved = ReservedWords().contains(line.mid(i, end - i).toLower());
      add(i, end, reserved ? KeywordColour : QColor(Qt::black), reserved);
      i = end;
    } else {
      add(i, i + 1, Qt::black);
      ++i;
    }
  }
  return runs;
}
