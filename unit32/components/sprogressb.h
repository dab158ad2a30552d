#pragma once
// The progress bar component: an MProgressB in place of its Window host.
#include <QPointer>
#include <QProgressBar>

#include "unit32/components/controlcomponent.h"
#include "unit32/engine/hmiobject.h"

class MProgressB : public QProgressBar, public HmiObject {
public:
  explicit MProgressB(QWidget* parent) : QProgressBar(parent), HmiObject(this) { setTextVisible(false); }
  int Step = 10;
};

class SProgressB : public ControlComponent {
public:
  SProgressB() : ControlComponent("SProgressB") {}

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  void Run() override { BuildWhenPending(); }
  void Rebuild() override;
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;

  // The published properties; getters build the control while it is pending, setters when there is
  // none. Max is set only above the minimum, Min only below the maximum.
  int Position();
  void SetPosition(int position);
  int Max();
  void SetMax(int max);
  int Min();
  void SetMin(int min);

  MProgressB* Control() const { return control_; }

  int16_t BarMax = 100;
  int16_t BarMin = 0;
  int32_t BarStep = 10;

protected:
  void BuildControl(HmiObject* host) override;

private:
  QPointer<MProgressB> control_;
};
