#pragma once
// TUniEdit: the wide-text edit control as a widget. The text, caret, selection, commands and search are the
// core's (TUniEditCore); this class paints them, scrolls, shows the caret and handles the mouse, drag and
// drop between controls, the input method and the find and replace dialogs.

#include <QAbstractScrollArea>
#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "editors/uniedit/unieditcore.h"

class TUniFindDialog;

class TUniEdit : public QAbstractScrollArea, public TUniEditCore {
  Q_OBJECT

public:
  enum TBorderStyle { bsNone = 0, bsSingle = 1 };
  enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

  struct TColors {
    QColor Background, Foreground;
  };

  explicit TUniEdit(QWidget* owner = nullptr);
  ~TUniEdit() override;

  // The control's font ("Courier New" 10 points); setFont re-measures the control.
  QFont GetFont() const { return font(); }
  void SetBorderStyle(int style);
  int BorderStyle() const { return borderStyle; }
  void SetScrollBars(TScrollStyle style);
  TScrollStyle ScrollBars() const { return scrollBars; }
  float ScrollFactor() const { return scrollFactor; }

  void SetColor(const QColor& color);
  void SetSelectedColor(const TColors& colors);
  void SetHighlightColor(const TColors& colors);
  void SetExtraLineSpacing(int pixels);
  QColor Color, FontColor, RightMarginColor{192, 192, 192};
  TColors SelectedColor, HighlightColor;
  int InsertCaret = 0, OverwriteCaret = 3;  // caret shapes 0-3

  std::function<void(QPainter& painter)> OnPaint;

  // Mouse positions (viewport pixels) and text positions.
  TEditPoint PixelsToColRow(int x, int y) const;
  void SetCaretToMouse(int x, int y);
  // Drag and drop between controls: copy (true) or move.
  bool CopyOrMove(const TUniEdit* source, Qt::KeyboardModifiers modifiers) const;
  bool DragOver(TUniEdit* source, QPoint pos, Qt::KeyboardModifiers modifiers);
  void DragLeave();
  void DragDrop(TUniEdit* source, QPoint pos, Qt::KeyboardModifiers modifiers);
  void DragCanceled();

  TUniFindDialog* FindDialog();
  TUniFindDialog* ReplaceDialog();
  void FindNext(TUniFindDialog* dialog);
  void Replace(bool all);

  // View hooks of the core.
  void InvalidateView(int firstLine, int lastLine) override;
  void ScrollView(int dxPixels, int dyLines) override;
  void UpdateScrollBars() override;
  void UpdateCaretPos() override;
  void InitCaret() override;
  void LinesChanged() override { UpdateScrollBars(); }
  int ClientWidth() const override { return ClientSize().width(); }
  int ClientHeight() const override { return ClientSize().height(); }
  void SetClipboardText(const std::u16string& text) override;
  bool GetClipboardText(std::u16string& text) override;
  void FindCommand(TEditorCommand command) override;
  void ProcessPendingEvents() override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  bool focusNextPrevChild(bool next) override;

  void FontChanged();
  virtual void PaintText(QPainter& painter, const QRect& clip);

private:
  QSize ClientSize() const;
  bool CaretAllowed() const;
  QRect CaretRect() const;
  void ScrollTimerTick();
  void OnVerticalAction(int action);
  TUniEdit* DropTargetAt(QPoint globalPos);
  void EndDrag(QPoint globalPos, Qt::KeyboardModifiers modifiers);
  void TakeFocusBack();

  int borderStyle = bsSingle;
  TScrollStyle scrollBars = ssNone;
  int extraLineSpacing = 0;
  float scrollFactor = 1.0f;
  bool updatingBars = false;
  bool caretVisible = false;  // placed inside the text area
  QRect caretShape;           // width, height and offset of the caret in its cell
  QRect lastCaretRect;
  QTimer scrollTimer;
  QPoint mousePos;  // last mouse position in the viewport
  TEditPoint mouseDownCaret;
  QElapsedTimer clock;
  qint64 lastDoubleClick = 0;
  bool doubleClicked = false;
  bool dragPending = false, dragging = false, draggingIn = false, dragOverSeen = false;
  QPoint dragStart;
  TUniEdit* dragTarget = nullptr;
  TUniFindDialog* findDialog = nullptr;
  TUniFindDialog* replaceDialog = nullptr;
};
