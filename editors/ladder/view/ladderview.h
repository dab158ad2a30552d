#pragma once
// The widget that shows and edits a ladder grid: it owns the grid, paints it through one off-screen
// bitmap, measures the grid font, answers the grid's questions through the prompt layer, and handles
// keys, mouse tools and gestures, the in-place editor, drops, hints, search and replace, zoom,
// scrolling and the online view. It is an object of its form, in place of the placeholder it replaced.
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <optional>

#include "editors/ladder/cadrelad.h"
#include "unit32/engine/hmiobject.h"

class GestureOverlay;
class LadderFindDialog;
namespace GrilleLadder {
class TInplaceEdit;
}

class LadderView : public QWidget, public HmiObject, public LadderHost, public LadderFontMetrics {
  Q_OBJECT

 public:
  explicit LadderView(QWidget* parent = nullptr);
  ~LadderView() override;
  TCadreLad& Grid() { return grid_; }

  // ---- Tools and gestures
  enum Gesture { NoGesture, Moving, RubberBand, Linking, Panning };
  int CursorIndex() const { return cursorIndex_; }
  // The environment's tool bar picks a tool (ladtool indices) or 0 for none.
  void SetCursorIndex(int index);
  // Set when the current tool must end; the tool bar reads and clears it.
  bool ToolResetRequested = false;
  // Set when a click placed the element of the current tool; the tool bar reads and clears it.
  bool ElementPlaced = false;
  Gesture CurrentGesture() const { return gesture_; }
  // The rectangle the pointer is kept in during a link or a rubber band (client coordinates).
  std::optional<QRect> Confinement() const { return confinement_; }
  const QString& CurrentHint() const { return hint_; }

  // ---- Painting and scrolling
  int FirstVisibleIndex = 0;
  int ScrollX = 0, ScrollY = 0;
  int ClientWidth() const;
  int ClientHeight() const;
  int RangeX() const;
  int RangeY() const;
  void ScrollTo(int x, int y);
  // The cell under a point of the client area; nullptr when none.
  Cellule* CellAtClient(const QPoint& point) const;
  QRect ClientRect(const Cellule* cell) const;
  // The bitmap the grid is painted into, the client area's size.
  const QPixmap& OffscreenBitmap() const { return bitmap_; }

  // ---- Operations called by the environment
  void ZoomIn();
  void ZoomOut();
  void SetShowGrid(bool show);
  // Switches the online view; called again with true, refreshes the live values shown.
  void SetOnlineMode(bool on);
  // Inverts the Boolean variable of the current contact or coil in the running program.
  void ToggleLiveValue();
  // The find and replace dialogs, made on first use.
  LadderFindDialog* FindDialog(bool replace);
  // The next cell whose operand matches the dialog's text; false (and "not found") at the grid's end.
  bool FindVariable(LadderFindDialog& dialog);
  void ReplaceVariable(LadderFindDialog& dialog, bool all);
  void BeginEdit(Cellule* cell);
  void EndEdit(Cellule* cell);
  GrilleLadder::TInplaceEdit* Editor() const { return editor_; }

  // ---- LadderHost
  void Repaint() override;
  void SetCaption(const std::string& fileName) override;
  void MakeVisible(const Cellule* cell) override;
  void ResetTool() override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void ShowInformation(const std::string& caption, const std::string& text) override;
  std::string SelectSaveFile(const std::string& title, const std::string& filterDescription,
                             const std::string& pattern, const std::string& folder) override;
  bool RefuseHeldUnit(const std::string& unit) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void ReloadAfterCompile(const std::string& unitName) override;
  void NotifyFileSaved(const std::string& fileName) override;

  // ---- LadderFontMetrics
  int TextWidth(const std::string& ansiText, int pointSize) const override;
  int TextHeight(const std::string& ansiText, int pointSize) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override { return false; }

 private:
  QFont ZoomFont() const;
  void UpdateScrollBars();
  void RenderBitmap();
  void ZoomChanged();
  bool MoveCurrent(int key);
  void HandleKey(QKeyEvent* event);
  void HandleCharacter(const QString& text, bool ctrl);
  QRect ConfinementFor(const Cellule* cell) const;
  QPoint Confined(const QPoint& point);
  GridRect ToGrid(const QPoint& a, const QPoint& b) const;
  void DropVariable(const QPoint& client, const std::string& text);
  bool LiveValueChanged(Cellule& cell);
  void RefreshLive();
  bool Matches(const Cellule& cell, const std::u16string& key, bool wholeWord) const;
  void ReplaceIn(Cellule& cell, LadderFindDialog& dialog);

  QScrollBar* horizontal_;
  QScrollBar* vertical_;
  bool updatingBars_ = false;
  TCadreLad grid_;
  GrilleLadder::TInplaceEdit* editor_;
  GestureOverlay* overlay_;
  QPixmap bitmap_;
  bool bitmapDirty_ = true;
  int cursorIndex_ = 0;
  Gesture gesture_ = NoGesture;
  QPoint pressPoint_, lastPoint_;
  Cellule* linkStart_ = nullptr;
  QRect outline_;
  std::optional<QRect> confinement_;
  QString hint_;
  QString untitledCaption_;  // the window's caption before any file
  QPointer<LadderFindDialog> findDialog_, replaceDialog_;
};

// Replaces the current object of the current form by a ladder view with its parent, bounds and
// attributes, in the ladder background colour, and makes the view the current object; nullptr when
// there is no current object.
LadderView* CreateLadderGrid();

// Raised while the program cell code editor ("EditProgLad") is to take the current program cell.
extern bool LadderCellEditRequest;
