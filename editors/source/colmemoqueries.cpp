// What completion lists and hints ask the editor: the text and lexical class around the caret, the
// word at the caret or under the mouse pointer, and where the caret is drawn.
#include <QCursor>

#include "editors/source/colmemo.h"
#include "editors/source/pascallexer.h"

int TColMemo::CaretStyle() const {
  const long position = SendScintilla(SCI_GETCURRENTPOS);
  const_cast<TColMemo*>(this)->SendScintilla(SCI_COLOURISE, 0, -1);
  // The caret stands after the character it belongs to.
  return SendScintilla(SCI_GETSTYLEAT, position > 0 ? position - 1 : 0) & 0x1F;
}

QChar TColMemo::CaretChar() const {
  int line, index;
  getCursorPosition(&line, &index);
  const QString text = Line(line);
  return index < text.size() ? text[index] : QChar(u' ');
}

bool TColMemo::CaretInComment() const {
  const int style = CaretStyle();
  return style == PascalLexer::Comment || style == PascalLexer::CommentParenthesis || style == PascalLexer::CommentLine;
}

bool TColMemo::CaretInReservedWord() const { return CaretStyle() == PascalLexer::Keyword; }

bool TColMemo::CaretInAssembler() const { return CaretStyle() == PascalLexer::Asm; }

QString TColMemo::WordAtCaret() const {
  int line, index;
  getCursorPosition(&line, &index);
  return wordAtLineIndex(line, index);
}

void TColMemo::ReplaceWordAtCaret(const QString& text) {
  const long position = SendScintilla(SCI_GETCURRENTPOS);
  const long start = SendScintilla(SCI_WORDSTARTPOSITION, position, true);
  const long end = SendScintilla(SCI_WORDENDPOSITION, position, true);
  const QByteArray bytes = text.toUtf8();
  SendScintilla(SCI_SETTARGETSTART, start);
  SendScintilla(SCI_SETTARGETEND, end);
  SendScintilla(SCI_REPLACETARGET, bytes.size(), bytes.constData());
  SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(start + bytes.size()));
}

QPoint TColMemo::CaretPixelPosition() const {
  const long position = SendScintilla(SCI_GETCURRENTPOS);
  return QPoint(SendScintilla(SCI_POINTXFROMPOSITION, 0, position), SendScintilla(SCI_POINTYFROMPOSITION, 0, position));
}

QString TColMemo::WordUnderMouse() const { return wordAtPoint(viewport()->mapFromGlobal(QCursor::pos())); }
