// The editor's source files, held so that every byte of a file comes back as it was. A source that is
// valid UTF-8 is held as its very bytes, NUL and the other control characters included (the editor
// draws those as their names); any other source is Windows-1252, shown as its characters and written
// back in Windows-1252, which carries every byte value. CR LF, LF or CR line ends read alike; lines are
// written back ended as the file's first line was (CR LF for a new text or a file of one line), the last
// one ended only when the file's was, through a temporary file that replaces the old one.
#include "editors/source/colmemo.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/replacefile.h"
#include "unit32/files/textlines.h"

namespace {

// The text with lineEnd between its lines.
std::string LinesEndedBy(std::string_view text, std::string_view lineEnd) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      lines += text[i];
      continue;
    }
    lines += lineEnd;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return lines;
}

// The end of the text's first line: CR LF, LF or CR; CR LF when it has a single line.
std::string FirstLineEnd(std::string_view text) {
  const size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return "\r\n";
  if (text[end] == '\n') return "\n";
  return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

// A file's text as the editor holds it: UTF-8, CR LF between the lines; the last line's end starts no
// empty line.
std::string EditorText(const std::string& bytes, bool ansi) {
  std::string text = LinesEndedBy(ansi ? platform::ansiToUtf8(bytes) : bytes, "\r\n");
  if (text.ends_with("\r\n")) text.resize(text.size() - 2);
  return text;
}

}  // namespace

bool TColMemo::LoadFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(platform::resolvePath(path), bytes)) return false;
  ansiSource_ = !platform::isUtf8(bytes);
  lineEnd_ = FirstLineEnd(bytes);
  lastLineEnded_ = bytes.empty() || bytes.back() == '\r' || bytes.back() == '\n';
  const std::string text = EditorText(bytes, ansiSource_);
  // Counted, not as a C string: a NUL is text like any other byte.
  SendScintilla(SCI_CLEARALL);
  SendScintilla(SCI_APPENDTEXT, text.size(), text.data());
  marks_.assign(lines(), LineMark{});
  RefreshMarkers();
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  setModified(false);
  return true;
}

int TColMemo::UnwritableLine() const {
  if (!ansiSource_) return -1;
  for (int i = 0; i < LineCount(); ++i)
    if (platform::firstUnheldCharacter(LineBytes(i))) return i;
  return -1;
}

bool TColMemo::TakeText(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(platform::resolvePath(path), bytes)) return false;
  const std::string text = EditorText(bytes, !platform::isUtf8(bytes));
  // One edit over the whole text: it is modified, and Undo gives back the file's text.
  SendScintilla(SCI_SETTARGETRANGE, 0, length());
  SendScintilla(SCI_REPLACETARGET, text.size(), text.data());
  marks_.assign(lines(), LineMark{});
  RefreshMarkers();
  return true;
}

std::string TColMemo::FileBytes() const {
  std::string lines = LinesEndedBy(Bytes(0, length()), lineEnd_);
  if (!lines.empty() && lastLineEnded_) lines += lineEnd_;
  if (ansiSource_ && UnwritableLine() < 0) lines = platform::utf8ToAnsi(lines);
  return lines;
}

bool TColMemo::SaveFile(const std::string& path) {
  if (path.empty() || UnwritableLine() >= 0) return false;
  if (platform::replaceFile(platform::resolvePath(path), FileBytes()) != 0) return false;
  setModified(false);
  return true;
}
