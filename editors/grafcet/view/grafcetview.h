#pragma once
// The widget that shows a grafcet grid: it owns the grid, paints it through one off-screen bitmap per
// paint, measures the grid font and answers the grid's questions through the prompt layer. It is an
// object of its form, in place of the placeholder object it replaced.
#include <QScrollBar>
#include <QWidget>

#include "editors/grafcet/cadregraf.h"
#include "unit32/engine/hmiobject.h"

class GrafcetView : public QWidget, public HmiObject, public GrafcetHost {
  Q_OBJECT

 public:
  explicit GrafcetView(QWidget* parent = nullptr);
  TCadreGraf& Grid() { return grid_; }

  // GrafcetHost
  void Repaint() override { update(); }
  void SetCaption(const std::string& fileName) override;
  void UpdateScrollBars() override;
  int ScrollThumbSize() const override { return vertical_->sizeHint().width(); }
  int TextWidth(const std::string& ansiText, int pointSize) const override;
  int TextHeight(const std::string& ansiText, int pointSize) const override;
  void ShowGrammarError(const std::string& line1, const std::string& line2) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void ShowInformation(const std::string& caption, const std::string& text) override;
  bool AskInput(const std::string& caption, const std::string& label, std::string& value) override;
  std::string SelectSaveFile(const std::string& title, const std::string& filterDescription,
                             const std::string& pattern, const std::string& folder) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QFont ZoomFont(int pointSize) const;

  QScrollBar* horizontal_;
  QScrollBar* vertical_;
  bool updatingBars_ = false;
  TCadreGraf grid_;
};

// Replaces the current object of the current form by a grafcet view with its parent, bounds, colours
// and attributes, and makes the view the current object; nullptr when there is no current object.
GrafcetView* CreateGrafcetGrid();
