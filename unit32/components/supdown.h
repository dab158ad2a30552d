#pragma once
// The up-down component: an up-down control in place of its Window host. In a radio chain it is
// associated with the windowed control next to it there, which shows its position.
#include <QPointer>
#include <string>

#include "unit32/components/controlcomponent.h"
#include "unit32/components/updowncontrol.h"

class SUpDown : public ControlComponent {
public:
  SUpDown() : ControlComponent("SUpDown") {}

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  // Only while pending, once the application loop runs: builds the control, associates it and shows
  // the minimum in the associated field.
  void Run() override;
  void Rebuild() override;
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;
  void ListPropertyNames() override;
  // Associates the control with its neighbour in its radio chain, or drops the association when the
  // control is in no chain any more.
  void Activate();

  // The published properties; getters build the control while it is pending, setters when there is
  // none. Max is set only above the minimum, Min only below the maximum.
  int Position();
  void SetPosition(int position);
  int Max();
  void SetMax(int max);
  int Min();
  void SetMin(int min);

  UpDownControl* Control() const { return control_; }

  int16_t UpDownMax = 100;
  int16_t UpDownMin = 0;
  std::string UpDownOrientation = "Ver";
  std::string ButtonSide = "Right";
  int32_t UpDownIncrement = 1;
  uint8_t Associated = 0;

protected:
  void BuildControl(HmiObject* host) override;

private:
  QPointer<UpDownControl> control_;
};
