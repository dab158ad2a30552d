#pragma once
// The themed push button that replaces an XPBUTTON figure of a form.
#include <QPushButton>

#include "unit32/engine/hmiobject.h"

class TVXPButton : public QPushButton, public HmiObject {
public:
  explicit TVXPButton(QWidget* parent);

  std::u16string SourceCaption;  // the caption before translation

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
