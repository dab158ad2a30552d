/*
 * Swaps a check box host for a radio button, which BuildControl makes in one of two kinds and
 * hands to ReplaceHost. Rebuild, State and SetState first build a control that is still pending,
 * then act on it if there is one.
 */
#include "unit32/components/radiob.h"

#include <QCheckBox>

#include "platform/codepage.h"
#include "unit32/controls/tunicoderadiobutton.h"
#include "unit32/runvisu/objectapi.h"

bool RadioBPlainButton = false;

void RadioB::BuildControl(HmiObject* host) {
  QWidget* parent = host->Widget()->parentWidget();
  auto* box = dynamic_cast<QCheckBox*>(host->Widget());
  QString caption = box ? box->text() : QString();
  HmiObject* control;
  if (RadioBPlainButton) {
    auto* plain = new PlainRadioButton(parent);
    // The round trip through 8-bit text leaves in the caption only what the code page can hold.
    plain->setText(QString::fromStdU16String(platform::ansiToWide(platform::wideToAnsi(caption.toStdU16String()))));
    control_ = plain;
    control = plain;
  } else {
    auto* radio = new TUnicodeRadioButton(parent);
    radio->setText(caption);
    control_ = radio;
    control = radio;
  }
  control_->setGeometry(host->Widget()->geometry());
  control->SetBackColor(host->BackColor);
  control_->setFont(host->Widget()->font());
  control->SetKind(host->Kind);
  control_->setChecked(box && box->isChecked());
  // ReplaceHost destroys the host, so whatever is copied from its widget is read before this call.
  ReplaceHost(host, control);
}

void RadioB::Rebuild() {
  ControlComponent::Rebuild();
  BuildWhenPending();
  if (control_) control_->setEnabled(false);
}

bool RadioB::State() {
  BuildWhenPending();
  return control_ && control_->isChecked();
}

void RadioB::SetState(bool checked) {
  if (!control_) BuildWhenPending();
  // A state that is already set returns here, before the focus is moved.
  if (!control_ || checked == control_->isChecked()) return;
  QWidget* parent = control_->parentWidget();
  if (parent && parent->isHidden())
    if (QWidget* window = GetObjectHandle()) window->setFocus();
  if (auto* radio = dynamic_cast<TUnicodeRadioButton*>(control_.data())) radio->SetChecked(checked);
  else control_->setChecked(checked);
}
