#pragma once
// The widget that shows a grafcet grid: it owns the grid, paints it through one off-screen bitmap per
// paint, measures the grid font and answers the grid's questions through the prompt layer. It is an
// object of its form, in place of the placeholder object it replaced. Mouse gestures, keys and drops
// edit the grid; while the grid is online its steps follow the running program.
#include <QPoint>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "editors/grafcet/cadregraf.h"
#include "unit32/engine/hmiobject.h"

class GrafcetView : public QWidget, public HmiObject, public GrafcetHost {
  Q_OBJECT

 public:
  explicit GrafcetView(QWidget* parent = nullptr);
  TCadreGraf& Grid() { return grid_; }
  // The rubber band being drawn (client coordinates; empty when none).
  const GrafRect& Band() const { return band_; }

  // GrafcetHost
  void Repaint() override;
  void RepaintCell(const grafcet::Cellule& cell) override;
  bool IsShown() const override { return isVisible(); }
  void CursorChanged() override;
  void Beep() override;
  void SetCaption(const std::string& fileName) override;
  void UpdateScrollBars() override;
  int ScrollThumbSize() const override { return vertical_->sizeHint().width(); }
  int TextWidth(const std::string& ansiText, int pointSize) const override;
  int TextHeight(const std::string& ansiText, int pointSize) const override;
  void ShowGrammarError(const std::string& line1, const std::string& line2) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void ShowInformation(const std::string& caption, const std::string& text) override;
  bool AskInput(const std::string& caption, const std::string& label, std::string& value, bool typing) override;
  void ShowTextEditor(grafcet::Cellule* cell) override;
  std::string SelectSaveFile(const std::string& title, const std::string& filterDescription,
                             const std::string& pattern, const std::string& folder) override;
  bool RefuseHeldUnit(const std::string& unit) override;
  void ReloadAfterCompile(const std::string& unitName) override;
  void NotifyFileSaved(const std::string& fileName) override;

  // Interval of the online display's reads of the running program's steps.
  static constexpr int LiveRefreshMs = 100;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is the grid's

 private:
  QFont ZoomFont(int pointSize) const;
  // Grid keys; false for a key the grid leaves to typing.
  bool GridKey(QKeyEvent* event);
  void StartMove(const QPoint& at);
  // Ends the mouse operation under way without completing it.
  void CancelMouseOperation();
  void HoverAt(const QPoint& at);
  // A variable name dragged from another window onto the cell at the point.
  void DropVariable(const QPoint& at, const std::string& text);

  QScrollBar* horizontal_;
  QScrollBar* vertical_;
  bool updatingBars_ = false;
  TCadreGraf grid_;
  QTimer liveTimer_;
  GrafRect band_;                // rubber band, inverted on the screen
  GrafRect confinement_;         // the rubber band's end stays inside
  bool suppressMenu_ = false;    // a right press ended a tool: no popup menu for it
  std::string shownHint_;
  QString untitledCaption_;  // the window's caption before any file
};

// Replaces the current object of the current form by a grafcet view with its parent, bounds, colours
// and attributes, and makes the view the current object; nullptr when there is no current object.
GrafcetView* CreateGrafcetGrid();
