/*
 * Connects the text core to Qt: events become core calls, and the core answers through view hooks
 * that repaint, set the scroll bars and place the caret. Both sides share the view offsets, which
 * are zero or negative: OffsetY counts lines and OffsetX counts pixels, so a bar's value is the
 * negated offset, scaled down for very long texts. Bars and view drive one another, and
 * updatingBars breaks that loop. Caret and bar geometry rest on the character cell, so a font
 * change has to measure the cell before either is refreshed.
 */
#include "editors/uniedit/uniedit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "editors/uniedit/finddialogs.h"
#include "editors/uniedit/unikeys.h"

TUniEdit::TUniEdit(QWidget* owner) : QAbstractScrollArea(owner) {
  // The system's texts name "Courier New"; its metric twin stands in for it.
  QFont::insertSubstitution("Courier New", "Liberation Mono");
  clock.start();
  const QPalette& p = palette();
  Color = p.color(QPalette::Base);
  FontColor = p.color(QPalette::Text);
  SelectedColor = {p.color(QPalette::Highlight), p.color(QPalette::HighlightedText)};
  HighlightColor = SelectedColor;

  resize(200, 150);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // Qt no longer clears the viewport before a paint event, so the painting code has to fill the
  // exposed area itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setMouseTracking(true);
  SetBorderStyle(bsSingle);
  SetScrollBars(ssNone);

  scrollTimer.setInterval(20);
  connect(&scrollTimer, &QTimer::timeout, this, [this] { ScrollTimerTick(); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { OnVerticalAction(action); });
  // UpdateScrollBars also triggers this signal. Without the flag, rounding would push the view: at
  // a scale of 2, offset -101 gives value 51, which would come back as offset -102.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!updatingBars)
      SetOffsetY(-static_cast<int>(std::lround(value * scrollFactor)));
  });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!updatingBars)
      SetOffsetX(-value);
  });

  QFont courier("Courier New", 10);
  courier.setStyleHint(QFont::TypeWriter);
  setFont(courier);
  FontChanged();  // setFont reports a change only when the font differs from the inherited one
}

TUniEdit::~TUniEdit() = default;

void TUniEdit::SetBorderStyle(int style) {
  borderStyle = style;
  setFrameShape(style == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TUniEdit::SetScrollBars(TScrollStyle style) {
  scrollBars = style;
  bool horizontal = style == ssHorizontal || style == ssBoth, vertical = style == ssVertical || style == ssBoth;
  setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  UpdateScrollBars();
}

void TUniEdit::SetColor(const QColor& color) {
  Color = color;
  viewport()->update();
}

void TUniEdit::SetSelectedColor(const TColors& colors) {
  SelectedColor = colors;
  viewport()->update();
}

void TUniEdit::SetHighlightColor(const TColors& colors) {
  HighlightColor = colors;
  viewport()->update();
}

void TUniEdit::SetExtraLineSpacing(int pixels) {
  extraLineSpacing = pixels;
  FontChanged();
}

// The control is measured in bold italic, the widest face of its font.
void TUniEdit::FontChanged() {
  QFont measured = font();
  measured.setBold(true);
  measured.setItalic(true);
  QFontMetrics metrics(measured);
  // SetCharWidth ignores zero, which would leave the previous font's width in force; hence the
  // floor of 1.
  SetCharWidth(std::max(metrics.averageCharWidth(), 1));
  SetLineHeight(metrics.height() + metrics.leading() + extraLineSpacing);
  // The caret shape is derived from the cell size and must follow it. Without focus this can wait,
  // because focusInEvent builds the shape again.
  if (hasFocus())
    InitCaret();
  UpdateScrollBars();
  viewport()->update();
}

void TUniEdit::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    FontChanged();
}

void TUniEdit::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (Lines().Count() - TopLine() + 1 < LinesInWindow())
    SetTopLine(Lines().Count() - LinesInWindow() + 1);
  UpdateScrollBars();
}

// ---- View hooks ----

void TUniEdit::InvalidateView(int firstLine, int lastLine) {
  int top = (firstLine + OffsetY()) * LineHeight();
  int bottom = lastLine == INT32_MAX ? viewport()->height() : (lastLine + OffsetY() + 1) * LineHeight();
  top = std::max(top, 0);
  if (bottom > top)
    viewport()->update(0, top, viewport()->width(), bottom - top);
}

void TUniEdit::ScrollView(int, int) { viewport()->update(); }

// A control resized while hidden lays out its viewport only when shown; its size is known before.
QSize TUniEdit::ClientSize() const {
  return testAttribute(Qt::WA_PendingResizeEvent) ? maximumViewportSize() : viewport()->size();
}

void TUniEdit::UpdateScrollBars() {
  // Nothing is lost by returning under the lock: EndUpdate and SetCaretXY call this again once it
  // is released.
  if (UpdateLock() > 0 || ClientWidth() < 1)
    return;
  updatingBars = true;
  // Scroll-bar ranges count from 0 to a maximum with a page; Qt's maximum is the last thumb position.
  QScrollBar* vertical = verticalScrollBar();
  int count = Lines().Count();
  if (LinesInWindow() > 0 && count > LinesInWindow()) {
    int range = count;
    scrollFactor = 1.0f;
    // Longer texts share 65000 bar steps. With 130000 lines the factor is 2, and offset -5000 is
    // shown as value 2500.
    if (count > 65000) {
      range = 65000;
      scrollFactor = count / 65000.0f;
    }
    int page = LinesInWindow() + 1;
    // The maximum comes to range - LinesInWindow: 100 lines with 20 in the window give 80, which
    // matches the lowest offset SetOffsetY accepts, -80.
    vertical->setRange(0, std::max(range - page + 1, 0));
    vertical->setPageStep(page);
    vertical->setValue(static_cast<int>(std::lround(-OffsetY() / scrollFactor)));
  } else {
    scrollFactor = 1.0f;
    vertical->setRange(0, 0);
    vertical->setPageStep(0);
  }
  QScrollBar* horizontal = horizontalScrollBar();
  int page = std::max(0, ClientWidth() + 1 - (GutterWidth() - 1));
  // With a positive page this is MaxRightPixels - ClientWidth + GutterWidth - 1, the negated lower
  // limit of SetOffsetX. The two formulas must change together.
  horizontal->setRange(0, std::max(MaxRightPixels() - page + 1, 0));
  horizontal->setPageStep(page);
  horizontal->setSingleStep(CharWidth());
  horizontal->setValue(-OffsetX());
  updatingBars = false;
}

// Line and page steps move by lines, whatever the scale of the bar.
void TUniEdit::OnVerticalAction(int action) {
  int target;
  switch (action) {
  case QAbstractSlider::SliderSingleStepAdd: target = OffsetY() - 1; break;
  case QAbstractSlider::SliderSingleStepSub: target = OffsetY() + 1; break;
  case QAbstractSlider::SliderPageStepAdd: target = OffsetY() - LinesInWindow(); break;
  case QAbstractSlider::SliderPageStepSub: target = OffsetY() + LinesInWindow(); break;
  case QAbstractSlider::SliderToMinimum: target = 0; break;
  // This lies past the end on purpose; SetOffsetY limits it to the last full window.
  case QAbstractSlider::SliderToMaximum: target = -Lines().Count(); break;
  // Thumb drags are left to the valueChanged handler.
  default: return;
  }
  SetOffsetY(target);
  // Qt emits actionTriggered before it adopts the new slider position as its value. Setting the
  // bar here replaces Qt's own step, also when SetOffsetY found nothing to move.
  UpdateScrollBars();
}

bool TUniEdit::CaretAllowed() const { return !HasOption(uoReadOnly) || HasOption(uoShowCaretReadOnly); }

void TUniEdit::InitCaret() {
  if (!CaretAllowed())
    return;
  int w = CharWidth(), h = LineHeight();
  // Shapes are relative to the character cell. For a cell of 8 by 16, shape 1 is an 8 by 2 line at
  // y 14, 2 an 8 by 7 block at y 7, 3 an 8 by 14 block, and other values a 2 by 14 bar.
  switch (HasOption(uoInsertMode) ? InsertCaret : OverwriteCaret) {
  case 1: caretShape = QRect(0, h - 2, w, 2); break;
  case 2: caretShape = QRect(0, (h - 2) / 2, w, (h - 2) / 2); break;
  case 3: caretShape = QRect(0, 0, w, h - 2); break;
  default: caretShape = QRect(0, 0, 2, h - 2); break;
  }
  UpdateCaretPos();
}

QRect TUniEdit::CaretRect() const {
  const int g = GutterWidth() - 1;
  // With caret column 5, width 8, gutter 30 and OffsetX -16, x is 40 + 29 - 16 + 1 = 54, and the
  // rectangle starts one pixel to its left.
  int x = CaretX() * CharWidth() + g + OffsetX() + 1;
  int y = (CaretY() + OffsetY()) * LineHeight();
  return QRect(x + caretShape.x() - 1, y + caretShape.y(), caretShape.width(), caretShape.height());
}

void TUniEdit::UpdateCaretPos() {
  const int g = GutterWidth() - 1;
  QRect r = CaretRect();
  // Adding 1 undoes the shift made in CaretRect, so the test is on the cell's own left edge: a
  // caret scrolled under the gutter or above the top does not count as visible.
  caretVisible = r.x() + 1 >= g + 1 && r.x() + 1 <= ClientWidth() && r.y() >= 0;
  // The old place must be repainted as well, or the previous caret would stay on screen.
  viewport()->update(lastCaretRect);
  viewport()->update(r);
  lastCaretRect = r;
  if (hasFocus())
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void TUniEdit::SetClipboardText(const std::u16string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}

bool TUniEdit::GetClipboardText(std::u16string& text) {
  text = QGuiApplication::clipboard()->text().toStdU16String();
  return !text.empty();
}

void TUniEdit::ProcessPendingEvents() { QCoreApplication::processEvents(); }

// ---- Keys and focus ----

void TUniEdit::keyPressEvent(QKeyEvent* event) {
  KeyUp();  // a new stroke: whatever the last one handled is done
  uint16_t key = VirtualKeyOf(*event);
  bool handled = false;
  // KeyDown clears the key it has consumed, so zero afterwards means handled. A stroke without a
  // virtual key skips this step and can still deliver text.
  if (key != 0) {
    KeyDown(key, ShiftStateOf(*event));
    handled = key == 0;
  }
  // Alt with a key is a menu key, as on the system's own keyboards (AltGr comes without Alt here).
  Qt::KeyboardModifiers mods = event->modifiers();
  QString text = (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) ? QString() : event->text();
  for (QChar ch : text) {
    KeyPress(ch.unicode());
    // Control characters other than Tab do not count as handled by themselves; an event left
    // unaccepted goes on to the parent widget.
    handled = handled || ch.unicode() >= 32 || ch.unicode() == u'\t';
  }
  event->setAccepted(handled);
}

void TUniEdit::keyReleaseEvent(QKeyEvent* event) {
  KeyUp();
  event->accept();
}

bool TUniEdit::focusNextPrevChild(bool next) {
  // Returning false makes Qt deliver Tab as an ordinary key press instead of moving the focus.
  return HasOption(uoWantTabs) ? false : QAbstractScrollArea::focusNextPrevChild(next);
}

void TUniEdit::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  InitCaret();
  UpdateScrollBars();
  if (HasOption(uoHideSelection) && SelAvail())
    viewport()->update();
}

void TUniEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update(lastCaretRect);
  if (HasOption(uoHideSelection) && SelAvail())
    viewport()->update();
}

// The composed text goes in at the caret; a selection is not replaced. It is kept as the wide text it
// is, and recorded for undo so that the history stays in step with the text.
void TUniEdit::inputMethodEvent(QInputMethodEvent* event) {
  std::u16string text = event->commitString().toStdU16String();
  if (!text.empty() && !HasOption(uoReadOnly)) {
    // Taken before the insertion moves the caret; the selected text is not needed because it is
    // not replaced.
    TEditState before = SaveState(false);
    InsertText(text);
    UndoList().AddChange(crInsert, u"", before.Caret, before.BlockBegin, before.BlockEnd, text, GetCaretXY(),
                         before.Caret, GetCaretXY());
  }
  event->accept();
}

QVariant TUniEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
  // The caret is computed in viewport coordinates, while Qt expects them relative to the widget.
  case Qt::ImCursorRectangle: return CaretRect().translated(viewport()->pos());
  case Qt::ImFont: return font();
  case Qt::ImEnabled: return !HasOption(uoReadOnly);
  default: return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void TUniEdit::wheelEvent(QWheelEvent* event) {
  int steps = event->angleDelta().y() / 120;
  int perStep = (event->modifiers() & Qt::ControlModifier) ? LinesInWindow() : QApplication::wheelScrollLines();
  SetTopLine(TopLine() - steps * perStep);
  event->accept();
}

// ---- Find and replace ----

TUniFindDialog* TUniEdit::FindDialog() {
  if (!findDialog) {
    findDialog = new TUniFindDialog(this, false);
    findDialog->OnFind = [this] { FindNext(findDialog); };
  }
  return findDialog;
}

TUniFindDialog* TUniEdit::ReplaceDialog() {
  if (!replaceDialog) {
    replaceDialog = new TUniFindDialog(this, true);
    replaceDialog->OnFind = [this] { FindNext(replaceDialog); };
    replaceDialog->OnReplace = [this](bool all) { Replace(all); };
  }
  return replaceDialog;
}

// The control takes the focus back from the dialog: its window becomes the active one again.
void TUniEdit::TakeFocusBack() {
  activateWindow();
  setFocus();
}

void TUniEdit::FindNext(TUniFindDialog* dialog) {
  TakeFocusBack();
  if (!FindNextHandler(dialog->FindText()))
    dialog->close();
}

void TUniEdit::Replace(bool all) {
  TakeFocusBack();
  if (!ReplaceHandler(ReplaceDialog()->FindText(), ReplaceDialog()->ReplaceText(), all))
    ReplaceDialog()->close();
}

void TUniEdit::FindCommand(TEditorCommand command) {
  // Repeating a search needs a text in the find dialog; without one the command opens the dialog
  // instead.
  if (command == ecRechercheSuive && !FindDialog()->FindText().empty()) {
    FindNext(FindDialog());
    return;
  }
  std::u16string word = Lines().Count() > 0 ? WordAt(GetCaretXY()).Word : std::u16string();
  TUniFindDialog* dialog = command == ecRemplace ? ReplaceDialog() : FindDialog();
  dialog->SetFindText(word);
  dialog->SetReplaceText(word);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}
