/*
 * Builds an up-down control in place of a host object and ties it to a neighbouring field of its
 * radio chain. Run does this once the application is running: it builds the control, lets Activate
 * find the field, then writes the minimum into it. The fields hold the settings saved with the
 * form; SetProperty updates them together with the live control, while SetMax and SetMin change
 * the control only.
 */
#include "unit32/components/supdown.h"

#include "unit32/engine/engine.h"
#include "unit32/forms/componentdata.h"
#include "unit32/runvisu/objecttext.h"

void SUpDown::BuildControl(HmiObject* host) {
  auto* c = new UpDownControl(host->Widget()->parentWidget());
  control_ = c;
  QRect bounds = host->Widget()->geometry();
  c->SetBackColor(host->BackColor);
  c->SetMaximum(UpDownMax);
  c->SetMinimum(UpDownMin);
  if (UpDownOrientation == "Hor") {
    // The stored bounds are for the vertical form, so a horizontal control swaps them: 20 by 40
    // becomes 40 by 20.
    bounds.setSize(bounds.size().transposed());
    c->SetHorizontal(true);
  }
  c->setGeometry(bounds);
  c->SetButtonsLeft(ButtonSide == "Left");
  c->Increment = UpDownIncrement;
  c->SetKind(host->Kind);
  ReplaceHost(host, c);
}

void SUpDown::Run() {
  // With no build pending nothing further happens, so a later Run does not overwrite the field
  // with the minimum.
  if (!ControlPending || !ApplicationRunning) return;
  BuildWhenPending();
  Activate();
  if (!Associated || !control_) return;
  // SetObjectValue is given no object and works on CurrentObject, so the field is put there for
  // the call and the previous object restored afterwards.
  HmiObject* saved = CurrentObject;
  CurrentObject = control_->Associated();
  SetObjectValue(control_->Minimum());
  CurrentObject = saved;
}

void SUpDown::Activate() {
  if (!control_) return;
  // Group number 0 means the control is in no chain; clearing Associated as well lets a later call
  // tie it to a new field.
  if (control_->GroupNumber == 0) {
    control_->Associate(nullptr);
    Associated = 0;
    return;
  }
  if (Associated || control_->Associated()) return;
  HmiObject* next = control_->GroupNext;
  HmiObject* previous = control_->GroupPrevious;
  // The next object in the chain wins over the previous one, and only windowed objects qualify. If
  // neither does, nothing is recorded and a later call can try again.
  HmiObject* field = next && next->IsWindowed() ? next : previous && previous->IsWindowed() ? previous : nullptr;
  if (!field) return;
  control_->Associate(field);
  Associated = 1;
}

void SUpDown::Rebuild() {
  ControlComponent::Rebuild();
  BuildWhenPending();
  if (control_) control_->setEnabled(false);
}

void SUpDown::GetProperty(int index, std::string& name, std::string& value) {
  ControlComponent::GetProperty(index, name, value);
  switch (index) {
    case 1: name = "Orientation"; value = UpDownOrientation; break;
    case 2: name = "Max"; value = std::to_string(UpDownMax); break;
    case 3: name = "Min"; value = std::to_string(UpDownMin); break;
    case 4: name = "AlignButton"; value = ButtonSide; break;
    case 5: name = "Increment"; value = std::to_string(UpDownIncrement); break;
    default: break;
  }
}

void SUpDown::SetProperty(int index, const std::string& value) {
  switch (index) {
    case 1:
      if (value == UpDownOrientation) return;
      UpDownOrientation = value.substr(0, 3);
      if (control_) control_->SetHorizontal(value != "Ver");
      break;
    case 2: {
      // A maximum not above UpDownMin is refused: with a minimum of 0, entering 0 takes the live
      // control's maximum back, or keeps the field when there is no control.
      int max = PropertyInteger(value, UpDownMax);
      if (max > UpDownMin) UpDownMax = int16_t(max);
      else if (control_) UpDownMax = int16_t(control_->Maximum());
      if (control_) control_->SetMaximum(UpDownMax);
      break;
    }
    case 3: {
      int min = PropertyInteger(value, UpDownMin);
      if (min < UpDownMax) UpDownMin = int16_t(min);
      else if (control_) UpDownMin = int16_t(control_->Minimum());
      if (control_) control_->SetMinimum(UpDownMin);
      break;
    }
    case 4:
      ButtonSide = value.substr(0, 5);
      if (control_) control_->SetButtonsLeft(value == "Left");
      break;
    case 5:
      UpDownIncrement = PropertyInteger(value, 1);
      // The increment is at least 1, so a step can neither stand still nor run backwards.
      if (UpDownIncrement <= 0) UpDownIncrement = 1;
      if (control_) control_->Increment = UpDownIncrement;
      break;
    default:
      break;
  }
}

// ##1 and ##4 match the indexes of Orientation and AlignButton in GetProperty; the names after
// each are its choices.
void SUpDown::ListPropertyNames() { SetPropertyNames({u"##1", u"Hor", u"Ver", u"##4", u"Right", u"Left"}); }

int SUpDown::Position() {
  BuildWhenPending();
  return control_ ? control_->Position() : 0;
}

void SUpDown::SetPosition(int position) {
  if (!control_) BuildWhenPending();
  if (control_) control_->SetPosition(position);
}

int SUpDown::Max() {
  BuildWhenPending();
  return control_ ? control_->Maximum() : UpDownMax;
}

void SUpDown::SetMax(int max) {
  if (!control_) BuildWhenPending();
  // Compared with the control's own minimum, not UpDownMin, because SetMin may have moved it since
  // the build.
  if (control_ && max > control_->Minimum()) control_->SetMaximum(max);
}

int SUpDown::Min() {
  BuildWhenPending();
  return control_ ? control_->Minimum() : UpDownMin;
}

void SUpDown::SetMin(int min) {
  if (!control_) BuildWhenPending();
  if (control_ && min < control_->Maximum()) control_->SetMinimum(min);
}

void SUpDown::Load(FormReader& in) {
  ControlComponent::Load(in);
  // The schema pointer is dereferenced unchecked, so a schema must exist under this name. The
  // values only fill the fields; a control built afterwards picks them up.
  ComponentData data = ReadComponentData(in, *FindComponentSchema("SUpDown"));
  UpDownOrientation = data.text("UpDownOrientation");
  UpDownMax = int16_t(data.integer("UpDownMax"));
  UpDownMin = int16_t(data.integer("UpDownMin"));
  ButtonSide = data.text("ButtonSide");
  UpDownIncrement = int32_t(data.integer("UpDownIncrement"));
}

void SUpDown::Save(FormWriter& out) {
  ComponentData data(*FindComponentSchema("SUpDown"));
  data.set("UpDownOrientation", UpDownOrientation);
  data.set("UpDownMax", int64_t(UpDownMax));
  data.set("UpDownMin", int64_t(UpDownMin));
  data.set("ButtonSide", ButtonSide);
  data.set("UpDownIncrement", int64_t(UpDownIncrement));
  WriteComponentData(out, data);
}
