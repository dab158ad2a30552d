#pragma once
// TColMemo: the Pascal source editor of the program windows, on QScintilla, in place of a placeholder
// object of its form. Beside the editing it keeps per-line debug marks (breakpoint, execution stopped
// here, the line has code) with each line's code offset and the code byte a breakpoint replaced, all
// moving with their line as lines are inserted and deleted; it draws them in its marker margin, where
// a click on a line with code toggles the breakpoint. Column blocks also travel on the clipboard
// under the format "BREVANE Control Block Type". Debug marks are addressed by the compiler's 1-based
// line numbers, valid from 1 to the line count.
#include <Qsci/qsciscintilla.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editors/source/keywordscan.h"
#include "unit32/engine/hmiobject.h"

// Clipboard format that tells the selection mode of copied text: one byte, 0 normal, 2 column block.
inline constexpr char ColumnBlockFormat[] = "BREVANE Control Block Type";

class TColMemo : public QsciScintilla, public HmiObject {
  Q_OBJECT

 public:
  // Line flags.
  enum LineFlag : uint32_t { Breakpoint = 1, ExecutionPoint = 2, HasCode = 4 };
  // Marker margin and markers.
  enum { MarkerMargin = 0, BreakpointMarker = 0, CodeMarker = 1, ExecMarker = 2 };

  explicit TColMemo(QWidget* parent = nullptr);
  ~TColMemo() override;

  std::string ObjectName;                // the form object it replaced, at most 15 characters
  std::string SourceName;                // the source file, named in the print's title block
  KeywordTable KeywordColours;           // the print's keyword colours, copied by the window
  int32_t CodeBase = 0;                  // the unit's code address in the run-time
  bool ListOpen = false;                 // a completion list is open: Enter, Home, End, Up and Down are left to it
  // A gutter click toggles a breakpoint: the callback answers whether the new state stands (false: the
  // breakpoint could not be planted and the line keeps no mark).
  std::function<bool(int line, bool set)> BreakpointCallback;
  bool DebugMarks = false;               // the marks are drawn

  // ---- Lines: an empty editor has none.
  int LineCount() const;
  QString Line(int index) const;  // empty outside 0..count-1
  void SetLine(int index, const QString& text);
  void AddLine(const QString& text);
  void ClearLines();

  // ---- Files: a source loads whole, as UTF-8 when it is valid UTF-8, else as Windows-1252, with any
  // line ends; a save writes it back in the encoding it was read in, with the line ends it had (those
  // of its first line: CR LF, LF or CR; CR LF for a new text), its last line ended only when the file's
  // was, and replaces the file through a temporary one, so an unchanged text gives back the file's
  // bytes. Both
  // clear the modified flag; false when the file could not be read or written. A text that the
  // source's encoding cannot write is not saved.
  bool LoadFile(const std::string& path);
  bool SaveFile(const std::string& path);
  // The bytes a save writes; in UTF-8 when the source's encoding cannot write the text (a rescue, which
  // must keep the text whatever it holds).
  std::string FileBytes() const;
  // The text of another file (the rescued work of the file loaded), read as LoadFile reads it, takes the
  // place of the editor's in one edit, which Undo takes back: a save writes it in the encoding and with
  // the line ends of the file loaded before. False when that file cannot be read.
  bool TakeText(const std::string& path);
  // The first line (0-based) holding a character that the source's encoding cannot write, which a
  // save refuses; -1 when there is none.
  int UnwritableLine() const;

  // ---- Debug marks, by 1-based line number; other numbers are ignored and read as 0 or false.
  // A query or a mark switches DebugMarks on; ClearLineMarks switches it off and drops the callback.
  bool LineHasBreakpoint(int line);
  void ClearLineMarks();
  void MarkExecLine(int line);
  void ClearExecLine();
  // The breakpoint and execution marks go; the code lines stay marked, with the callback.
  void ClearRunMarks();
  void MarkCodeLine(int line);
  bool IsCodeLine(int line) const;
  void SetLineCodeOffset(int line, int32_t offset);
  int32_t GetLineCodeOffset(int line) const;
  void SetLineSavedByte(int line, int32_t value);
  int32_t GetLineSavedByte(int line) const;
  uint32_t LineFlags(int line) const;  // the LineFlag bits

  // ---- Queries of completion and hints.
  QChar CaretChar() const;  // at the caret column of the caret line; a space past the end
  bool CaretInComment() const;
  bool CaretInReservedWord() const;
  bool CaretInAssembler() const;
  QString WordAtCaret() const;
  void ReplaceWordAtCaret(const QString& text);
  QPoint CaretPixelPosition() const;  // the caret's top left in the editor's viewport
  QString WordUnderMouse() const;

  static bool ClipboardHasText();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;
  QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;

 private:
  struct LineMark {
    uint32_t Flags = 0;
    int32_t CodeOffset = 0;
    int32_t SavedByte = 0;
  };
  // The document's bytes from position start to end, and those of a line without its end.
  std::string Bytes(long start, long end) const;
  std::string LineBytes(int index) const;
  bool Valid(int line) const { return line >= 1 && line <= static_cast<int>(marks_.size()) && LineCount() > 0; }
  void TextModified(int position, int type, int linesAdded);
  void MarginClicked(int margin, int line, Qt::KeyboardModifiers state);
  void RefreshMarkers();
  int CaretStyle() const;

  bool ansiSource_ = false;  // the file was read as Windows-1252 and is written back so
  std::string lineEnd_ = "\r\n";  // the line end a save writes: the file's
  bool lastLineEnded_ = true;     // a save ends the last line, as the file did
  std::vector<LineMark> marks_;  // one per document line
};
