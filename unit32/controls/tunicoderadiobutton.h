#pragma once
// The radio button with a wide caption that run-time components create. Checking it unchecks the other
// radio buttons of its radio chain, or, without a chain, those of its parent.
#include <QRadioButton>

#include "unit32/engine/hmiobject.h"

class TUnicodeRadioButton : public QRadioButton, public HmiObject {
public:
  explicit TUnicodeRadioButton(QWidget* parent);

  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked);
  // The text stands right of the button (the default) or left of it.
  bool TextRight() const { return textRight_; }
  void SetTextRight(bool right);

protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& at) const override;
  void nextCheckState() override;
  void focusInEvent(QFocusEvent* event) override;

private:
  void UncheckGroup();
  bool textRight_ = true;
};
