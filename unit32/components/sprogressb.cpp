/*
 * Builds a progress bar in place of a host object and gives access to its range, step and
 * position. The Bar fields hold the settings that are saved with the form and applied when the bar
 * is built. SetProperty changes both the field and the live bar, while the SetMax and SetMin
 * methods change the live bar alone, so the two can differ.
 */
#include "unit32/components/sprogressb.h"

#include "unit32/forms/componentdata.h"

void SProgressB::BuildControl(HmiObject* host) {
  auto* bar = new MProgressB(host->Widget()->parentWidget());
  control_ = bar;
  bar->setGeometry(host->Widget()->geometry());
  bar->SetBackColor(host->BackColor);
  bar->setRange(BarMin, BarMax);
  bar->Step = BarStep;
  bar->SetKind(host->Kind);
  ReplaceHost(host, bar);
}

void SProgressB::Rebuild() {
  ControlComponent::Rebuild();
  BuildWhenPending();
  if (!control_) return;
  control_->setEnabled(false);
  // Filled to the end, so that the rebuilt bar shows its full extent instead of an empty frame.
  control_->setValue(control_->maximum());
}

void SProgressB::GetProperty(int index, std::string& name, std::string& value) {
  ControlComponent::GetProperty(index, name, value);
  switch (index) {
    case 1: name = "Max"; value = std::to_string(BarMax); break;
    case 2: name = "Min"; value = std::to_string(BarMin); break;
    case 3: name = "Step"; value = std::to_string(BarStep); break;
    default: break;
  }
}

void SProgressB::SetProperty(int index, const std::string& value) {
  switch (index) {
    case 1: {
      // A maximum not above BarMin is refused: with a minimum of 0, -5 leaves the field at the
      // live bar's maximum, or unchanged when there is no bar.
      int max = PropertyInteger(value, BarMax);
      if (max > BarMin) BarMax = int16_t(max);
      else if (control_) BarMax = int16_t(control_->maximum());
      if (control_) SetMax(BarMax);
      break;
    }
    case 2: {
      int min = PropertyInteger(value, BarMin);
      if (min < BarMax) BarMin = int16_t(min);
      else if (control_) BarMin = int16_t(control_->minimum());
      if (control_) SetMin(BarMin);
      break;
    }
    case 3: {
      // Zero and negative steps are refused; the live bar's step is taken back, or the field stays
      // as it was.
      int step = PropertyInteger(value, 0);
      if (step > 0) BarStep = step;
      else if (control_) BarStep = control_->Step;
      if (control_) control_->Step = BarStep;
      break;
    }
    default:
      break;
  }
}

int SProgressB::Position() {
  BuildWhenPending();
  return control_ ? control_->value() : 0;
}

void SProgressB::SetPosition(int position) {
  if (!control_) BuildWhenPending();
  // QProgressBar ignores a value outside its range instead of clamping it.
  if (control_) control_->setValue(position);
}

int SProgressB::Max() {
  BuildWhenPending();
  return control_ ? control_->maximum() : BarMax;
}

void SProgressB::SetMax(int max) {
  if (!control_) BuildWhenPending();
  // Without this test Qt would pull the minimum down to a lower maximum. A refused value is
  // dropped silently.
  if (control_ && max > control_->minimum()) control_->setMaximum(max);
}

int SProgressB::Min() {
  BuildWhenPending();
  return control_ ? control_->minimum() : BarMin;
}

void SProgressB::SetMin(int min) {
  if (!control_) BuildWhenPending();
  if (control_ && min < control_->maximum()) control_->setMinimum(min);
}

void SProgressB::Load(FormReader& in) {
  ControlComponent::Load(in);
  ComponentData data = ReadComponentData(in, *FindComponentSchema("SProgressB"));
  BarMax = int16_t(data.integer("BarMax"));
  BarMin = int16_t(data.integer("BarMin"));
  BarStep = int32_t(data.integer("BarStep"));
}

void SProgressB::Save(FormWriter& out) {
  ComponentData data(*FindComponentSchema("SProgressB"));
  data.set("BarMax", int64_t(BarMax));
  data.set("BarMin", int64_t(BarMin));
  data.set("BarStep", int64_t(BarStep));
  WriteComponentData(out, data);
}
