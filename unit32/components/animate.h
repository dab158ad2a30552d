#pragma once
// The animation component: replaces its host by an animation control that plays a built-in animation
// or an AVI file.
#include <QPointer>
#include <cstdint>
#include <string>

#include "unit32/components/tsanimate.h"
#include "unit32/engine/component.h"

class Animate : public Component {
public:
  Animate();

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  void Run() override;
  void Rebuild() override;
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;
  void ListPropertyNames() override;

  // When the name differs from AnimationFile: stored, and the control plays the file of that name when
  // it exists, else the program's animation resource of that name.
  void SetAnimation(const std::string& name);
  // The animation runs only when asked and CommonAvi is not 0.
  void SetActive(bool on);

  TSAnimate* Control() const { return control_; }
  bool ControlPending() const { return pending_; }

  uint8_t CommonAvi = 4;
  uint8_t TestRunning = 0;
  std::string AnimationFile;  // Windows-1252

private:
  void Build();
  void Play(const std::string& name);

  QPointer<TSAnimate> control_;
  bool pending_ = true;
};

// Registers the class as "Animate" (alias "CAnimate", host kind Window).
void RegisterAnimate();
