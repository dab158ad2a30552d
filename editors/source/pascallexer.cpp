/*
 * Adjusts the Scintilla Pascal lexer by overriding its defaults: words are appended to keyword set
 * 1 and comments recoloured, while other sets and colours come from the base class.
 */
#include "editors/source/pascallexer.h"

#include <string>

namespace {

bool IsComment(int style) {
  return style == QsciLexerPascal::Comment || style == QsciLexerPascal::CommentParenthesis ||
         style == QsciLexerPascal::CommentLine;
}

}  // namespace

PascalLexer::PascalLexer(QObject* parent) : QsciLexerPascal(parent) {}

const char* PascalLexer::keywords(int set) const {
  if (set != 1) return QsciLexerPascal::keywords(set);
  // The lexer compares lower-case words.
  static const std::string words = std::string(QsciLexerPascal::keywords(1)) + " startdpm enddpm start_prog";
  // The pointer stays valid after the return because words is static.
  return words.c_str();
}

QColor PascalLexer::defaultColor(int style) const {
  if (IsComment(style)) return QColor(0, 0, 128);
  return QsciLexerPascal::defaultColor(style);
}

QFont PascalLexer::defaultFont(int style) const {
  QFont font("Courier New", 10);
  font.setBold(style == Keyword);
  font.setItalic(IsComment(style));
  return font;
}
