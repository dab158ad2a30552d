/*
 * Sets up the QScintilla widget and keeps marks_, one entry per document line, in step with the
 * text. Scintilla's change notifications reach TextModified, which shifts the entries; the mark
 * methods and margin clicks change their flags, and RefreshMarkers redraws the markers from them,
 * so marks_ holds the state and the markers only picture it. Lines are read and replaced by
 * Scintilla's byte positions in UTF-8. The key handler leaves some keys to the completion list and
 * the menu, and the clipboard overrides carry the column mode along with the text.
 */
#include "editors/source/colmemo.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

#include "editors/source/pascallexer.h"
#include "unit32/engine/application.h"
#include "unit32/engine/colors.h"

namespace {

// A marker picture: a circle of the given diameter centred in a 16-pixel square.
QImage MarkerCircle(const QColor& colour, int diameter) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // Diameter 12 starts at 2 and diameter 6 at 5, which leaves the same space on both sides.
  const double at = (16 - diameter) / 2.0;
  p.drawEllipse(QRectF(at, at, diameter, diameter));
  return image;
}

}  // namespace

TColMemo::TColMemo(QWidget* parent) : QsciScintilla(parent), HmiObject(this) {
  setUtf8(true);
  setEolMode(EolWindows);
  setFont(QFont("Courier New", 10));
  setLexer(new PascalLexer(this));
  setFrameShape(QFrame::StyledPanel);  // the 3D look
  setMarginType(MarkerMargin, SymbolMargin);
  setMarginWidth(MarkerMargin, 20);
  setMarginSensitivity(MarkerMargin, true);
  // Only the two circles belong to this margin (bits 0 and 1, mask 3); ExecMarker is left out
  // because it colours the background of its line.
  setMarginMarkerMask(MarkerMargin, 1 << BreakpointMarker | 1 << CodeMarker);
  for (int margin = 1; margin < margins(); ++margin) setMarginWidth(margin, 0);
  // Marks in the toolkit's colour values: breakpoints red (0x0000FF), lines with code blue (0xFF0000).
  markerDefine(MarkerCircle(ToQColor(0x0000FF), 12), BreakpointMarker);
  markerDefine(MarkerCircle(ToQColor(0xFF0000), 6), CodeMarker);
  markerDefine(Background, ExecMarker);
  setMarkerBackgroundColor(QColor(255, 255, 128), ExecMarker);
  // An empty document still has one line for Scintilla, so there is one entry although LineCount
  // answers 0.
  marks_.resize(1);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char*, int, int linesAdded, int, int, int, int, int) {
            TextModified(position, type, linesAdded);
          });
  connect(this, &QsciScintilla::marginClicked, this, &TColMemo::MarginClicked);
}

TColMemo::~TColMemo() = default;

// ---- Lines

int TColMemo::LineCount() const { return length() == 0 ? 0 : lines(); }

std::string TColMemo::Bytes(long start, long end) const {
  std::string bytes(end - start + 1, '\0');  // and the terminating NUL the editor writes
  SendScintilla(SCI_GETTEXTRANGE, start, end, bytes.data());
  bytes.pop_back();
  return bytes;
}

std::string TColMemo::LineBytes(int index) const {
  if (index < 0 || index >= LineCount()) return {};
  return Bytes(SendScintilla(SCI_POSITIONFROMLINE, index), SendScintilla(SCI_GETLINEENDPOSITION, index));
}

// Counted, not read as a C string: a NUL is text like any other character.
QString TColMemo::Line(int index) const {
  const std::string bytes = LineBytes(index);
  return QString::fromUtf8(bytes.data(), bytes.size());
}

void TColMemo::SetLine(int index, const QString& text) {
  if (index < 0 || index >= LineCount()) return;
  const QByteArray bytes = text.toUtf8();
  // The target spans the line without its end, so the line end survives and the selection is not
  // used. Line ends inside the new text add lines, for which TextModified adds marks.
  SendScintilla(SCI_SETTARGETSTART, SendScintilla(SCI_POSITIONFROMLINE, index));
  SendScintilla(SCI_SETTARGETEND, SendScintilla(SCI_GETLINEENDPOSITION, index));
  SendScintilla(SCI_REPLACETARGET, bytes.size(), bytes.constData());
}

void TColMemo::AddLine(const QString& text) {
  // The first text needs no line end before it. Adding an empty text to an empty editor leaves it
  // without lines.
  if (LineCount() == 0) {
    append(text);
    return;
  }
  append(QStringLiteral("\r\n") + text);
}

void TColMemo::ClearLines() {
  clear();
  ansiSource_ = false;  // a new text is written in UTF-8, its lines ended by CR LF
  lineEnd_ = "\r\n";
  lastLineEnded_ = true;
  // The deletion removes marks only for the lines that went, so the one remaining entry could
  // still hold an old mark.
  marks_.assign(1, LineMark{});
  RefreshMarkers();
}

// ---- Debug marks

void TColMemo::TextModified(int position, int type, int linesAdded) {
  // Scintilla also notifies of styling and other changes; only inserted or deleted text can move
  // lines.
  if (linesAdded == 0 || !(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
  // Lines inserted or deleted from a line's start take that line's place; otherwise they follow it.
  const long line = SendScintilla(SCI_LINEFROMPOSITION, position);
  const bool atStart = SendScintilla(SCI_POSITIONFROMLINE, line) == position;
  const size_t at = std::min<size_t>(marks_.size(), line + (atStart ? 0 : 1));
  if (linesAdded > 0) {
    marks_.insert(marks_.begin() + at, linesAdded, LineMark{});
  } else {
    const size_t end = std::min(marks_.size(), at + static_cast<size_t>(-linesAdded));
    marks_.erase(marks_.begin() + at, marks_.begin() + end);
  }
  // Restores one entry per line whatever the clipping above did; the other methods index marks_ by
  // line and rely on it.
  marks_.resize(lines());
  RefreshMarkers();
}

void TColMemo::RefreshMarkers() {
  // Done before the DebugMarks test, so that switching the marks off also empties the margin.
  markerDeleteAll();
  if (!DebugMarks) return;
  for (size_t i = 0; i < marks_.size(); ++i) {
    const uint32_t flags = marks_[i].Flags;
    // A breakpoint hides the code circle of its line, while the execution mark can appear with
    // either.
    if (flags & Breakpoint)
      markerAdd(i, BreakpointMarker);
    else if (flags & HasCode)
      markerAdd(i, CodeMarker);
    if (flags & ExecutionPoint) markerAdd(i, ExecMarker);
  }
}

void TColMemo::MarginClicked(int margin, int line, Qt::KeyboardModifiers) {
  if (margin != MarkerMargin || !Valid(line + 1) || !(marks_[line].Flags & HasCode)) return;
  // The flag changes before the callback runs, so code called from there already reads the new
  // state; a refusal flips it back. Without a callback the toggle stands.
  marks_[line].Flags ^= Breakpoint;
  const bool set = marks_[line].Flags & Breakpoint;
  if (BreakpointCallback && !BreakpointCallback(line + 1, set)) marks_[line].Flags ^= Breakpoint;
  RefreshMarkers();
}

bool TColMemo::LineHasBreakpoint(int line) {
  // Nothing is redrawn here; marks already set appear at the next RefreshMarkers.
  DebugMarks = true;
  return Valid(line) && (marks_[line - 1].Flags & Breakpoint);
}

void TColMemo::ClearLineMarks() {
  DebugMarks = false;
  // Only the flags go: each line keeps its code offset and saved byte.
  for (LineMark& mark : marks_) mark.Flags = 0;
  BreakpointCallback = nullptr;
  RefreshMarkers();
}

void TColMemo::MarkExecLine(int line) {
  if (!Valid(line)) return;
  DebugMarks = true;
  // An earlier execution mark stays, so a caller that wants a single one must call ClearExecLine
  // first.
  marks_[line - 1].Flags |= ExecutionPoint;
  RefreshMarkers();
}

void TColMemo::ClearExecLine() {
  for (LineMark& mark : marks_) mark.Flags &= ~uint32_t(ExecutionPoint);
  RefreshMarkers();
}

void TColMemo::ClearRunMarks() {
  for (LineMark& mark : marks_) mark.Flags &= ~uint32_t(Breakpoint | ExecutionPoint);
  RefreshMarkers();
}

void TColMemo::MarkCodeLine(int line) {
  if (!Valid(line)) return;
  DebugMarks = true;
  marks_[line - 1].Flags |= HasCode;
  RefreshMarkers();
}

bool TColMemo::IsCodeLine(int line) const { return Valid(line) && (marks_[line - 1].Flags & HasCode); }

uint32_t TColMemo::LineFlags(int line) const { return Valid(line) ? marks_[line - 1].Flags : 0; }

void TColMemo::SetLineCodeOffset(int line, int32_t offset) {
  // No redraw is needed, since the offset is not part of the picture.
  if (Valid(line)) marks_[line - 1].CodeOffset = offset;
}

int32_t TColMemo::GetLineCodeOffset(int line) const { return Valid(line) ? marks_[line - 1].CodeOffset : 0; }

void TColMemo::SetLineSavedByte(int line, int32_t value) {
  if (Valid(line)) marks_[line - 1].SavedByte = value;
}

int32_t TColMemo::GetLineSavedByte(int line) const { return Valid(line) ? marks_[line - 1].SavedByte : 0; }

// ---- Keys and clipboard

void TColMemo::keyPressEvent(QKeyEvent* event) {
  static constexpr int kListKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Home, Qt::Key_End, Qt::Key_Up,
                                      Qt::Key_Down};
  if (ListOpen && std::find(std::begin(kListKeys), std::end(kListKeys), event->key()) != std::end(kListKeys)) {
    // An ignored key goes on to the parent widget and leaves the text and caret alone.
    event->ignore();
    return;
  }
  if (IsMenuKey(event)) {
    event->ignore();
    return;
  }
  // A Ctrl chord is a command or nothing: Ctrl+1 would type its 1 (Ctrl+Shift+1 its !) into the text.
  // The editor's commands still run; Ctrl+Alt, which types characters on some keyboards, still types.
  const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  if (held == Qt::ControlModifier && !event->text().isEmpty()) {
    // The same key with its text removed: key bindings still match by code and modifiers, but
    // there is no character to insert.
    QKeyEvent chord(event->type(), event->key(), event->modifiers(), event->nativeScanCode(), event->nativeVirtualKey(),
                    event->nativeModifiers(), QString(), event->isAutoRepeat(), event->count());
    QsciScintilla::keyPressEvent(&chord);
    // Qt looks at the original event to decide whether the key goes on to the parent, so the
    // copy's answer is carried over.
    event->setAccepted(chord.isAccepted());
    return;
  }
  QsciScintilla::keyPressEvent(event);
}

namespace {
constexpr char kColumnMode = 2;
}

QMimeData* TColMemo::toMimeData(const QByteArray& text, bool rectangular) const {
  QMimeData* data = QsciScintilla::toMimeData(text, rectangular);
  data->setData(ColumnBlockFormat, QByteArray(1, rectangular ? kColumnMode : 0));
  return data;
}

QByteArray TColMemo::fromMimeData(const QMimeData* source, bool& rectangular) const {
  QByteArray text = QsciScintilla::fromMimeData(source, rectangular);
  // When present, this format overrides QScintilla's own finding, and an empty value counts as a
  // normal selection; without it that finding stands.
  if (source->hasFormat(ColumnBlockFormat)) rectangular = source->data(ColumnBlockFormat).startsWith(kColumnMode);
  return text;
}

bool TColMemo::ClipboardHasText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText();
}
