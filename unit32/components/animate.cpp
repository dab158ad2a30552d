/*
 * Puts an animation control in the place of its host object and keeps that control in step with
 * the component's properties. A new component has no control: Run and Rebuild call Build until it
 * succeeds once, which clears the pending flag. CommonAvi and the file name set before then are
 * only stored, and Build hands them over; later changes go straight to the control. The control is
 * held by a QPointer, which turns null when the control is destroyed, so it is tested before use;
 * Play leaves that test to its callers.
 */
#include "unit32/components/animate.h"

#include <QFile>
#include <array>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/components/controlcomponent.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/resources.h"
#include "unit32/forms/componentdata.h"
#include "unit32/forms/formfile.h"
#include "unit32/project/projecttext.h"

namespace {

constexpr std::array<const char*, 9> kAviNames = {"AviNone",      "AviFindFolder", "AviFindFile",
                                                  "AviFindComputer", "AviCopyFiles",  "AviCopyFile",
                                                  "AviRecycleFile",  "AviEmptyRecycle", "AviDeleteFile"};

const ComponentSchema& AnimateSchema() { return *FindComponentSchema("Animate"); }

}  // namespace

Animate::Animate() : Component("Animate") {}

void Animate::GetProperty(int index, std::string& name, std::string& value) {
  switch (index) {
    case 1:
      name = "CommonAvi";
      // A number of 9 or more has no name and gives an empty value.
      value = CommonAvi < kAviNames.size() ? kAviNames[CommonAvi] : "";
      break;
    case 2:
      name = "Test";
      value = TestRunning ? "Start" : "Stop";
      break;
    case 3:
      name = "FileName";
      value = AnimationFile;
      break;
    default:
      Component::GetProperty(index, name, value);
  }
}

void Animate::SetProperty(int index, const std::string& value) {
  switch (index) {
    case 1:
      // A name that is not in the table leaves CommonAvi as it was, but the test is still marked
      // as stopped.
      for (size_t i = 0; i < kAviNames.size(); ++i)
        if (value == kAviNames[i]) CommonAvi = uint8_t(i);
      if (control_) control_->SetCommonAvi(CommonAvi);
      TestRunning = 0;
      break;
    case 2: SetActive(value == "Start"); break;
    case 3: SetAnimation(value); break;
  }
}

void Animate::Run() {
  if (pending_) Build();
}

void Animate::Rebuild() {
  Component::Rebuild();
  if (pending_) Build();
  if (control_) control_->setEnabled(false);
}

void Animate::Load(FormReader& in) {
  Component::Load(in);
  ComponentData data = ReadComponentData(in, AnimateSchema());
  CommonAvi = uint8_t(data.integer("CommonAvi"));
  AnimationFile = data.text("AnimationFile");
}

void Animate::Save(FormWriter& out) {
  ComponentData data(AnimateSchema());
  data.set("CommonAvi", int64_t(CommonAvi));
  data.set("AnimationFile", AnimationFile.substr(0, 255));
  WriteComponentData(out, data);
}

void Animate::ListPropertyNames() {
  // "##1" and "##2" carry the index of the property, as in GetProperty, and the values it can take
  // follow.
  std::vector<std::u16string> names = {u"##1"};
  for (const char* n : kAviNames) names.push_back(platform::ansiToWide(n));
  names.insert(names.end(), {u"##2", u"Start", u"Stop"});
  SetPropertyNames(names);
}

void Animate::SetAnimation(const std::string& name) {
  if (name == AnimationFile) return;
  AnimationFile = name;
  if (control_) Play(name);
}

void Animate::SetActive(bool on) {
  // "Start" with CommonAvi 0 leaves TestRunning at 0, so the property reads back as "Stop".
  TestRunning = on && CommonAvi != 0;
  if (control_) control_->SetActive(TestRunning);
}

void Animate::Play(const std::string& name) {
  if (name.empty()) return;
  QString path = QString::fromStdString(platform::resolvePath(platform::ansiToUtf8(name)));
  if (QFile::exists(path)) {
    // The file on disk wins over the resource, which is looked up by the upper-case name; when
    // neither exists the control is left as it is.
    control_->OpenFile(path);
  } else if (auto resource = ProgramResource("avi", AsciiUpper(name))) {
    control_->OpenData(*resource);
  }
}

// The host is the current object. The stored file name is played too, when it opens; otherwise the
// built-in animation stays.
void Animate::Build() {
  HmiObject* host = CurrentObject;
  // Only the component that belongs to the current object may build. Otherwise pending_ stays set
  // and the next Run or Rebuild tries again.
  if (!host || host->RunObject.get() != this) return;
  pending_ = false;
  QWidget* hostWidget = host->Widget();
  // Parent, colours and geometry are read from the host while it is still in place, before
  // ReplaceHost puts the control there.
  control_ = new TSAnimate(hostWidget->parentWidget());
  control_->SetColor(hostWidget->palette().color(QPalette::Window));
  control_->SetBackColor(host->BackColor);
  control_->SetKind(host->Kind);
  control_->setGeometry(hostWidget->geometry());
  ReplaceHost(host, control_);
  control_->SetCommonAvi(CommonAvi);
  Play(AnimationFile);
}

void RegisterAnimate() {
  RegisterRunClass("Animate", "CAnimate", KindWindow, [] { return std::unique_ptr<Component>(new Animate); });
}
