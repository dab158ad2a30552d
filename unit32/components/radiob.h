#pragma once
// The radio-button component: a radio button in place of its Switch host (a check box), with the host's
// state and translated caption.
#include <QPointer>
#include <QRadioButton>

#include "unit32/components/controlcomponent.h"
#include "unit32/engine/hmiobject.h"

// Set by VIRIDEV: the component builds the toolkit's plain radio button, whose caption is 8-bit text.
extern bool RadioBPlainButton;

class PlainRadioButton : public QRadioButton, public HmiObject {
public:
  explicit PlainRadioButton(QWidget* parent) : QRadioButton(parent), HmiObject(this) {}
};

class RadioB : public ControlComponent {
public:
  RadioB() : ControlComponent("RADIOB") {}

  void Run() override { BuildWhenPending(); }
  void Rebuild() override;

  // The published property State: the button's check state. Setting another state while the button's
  // parent is hidden first gives the focus to the current object's window.
  bool State();
  void SetState(bool checked);

  QRadioButton* Control() const { return control_; }

protected:
  void BuildControl(HmiObject* host) override;

private:
  QPointer<QRadioButton> control_;
};
