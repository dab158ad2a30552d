#pragma once
// SButton: a run-time component that turns a bitmap figure into a push button. The figure shows the
// up bitmap while released and the down bitmap while pressed; the names are the bitmap name without
// its last character followed by "U" and "D" ("QuitU": QuitU and QuitD). The form's handler takes the
// clicks the runs completed.
#include <string>

#include "unit32/engine/component.h"

class SButton : public Component {
public:
  SButton();

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  void Run() override;
  void Rebuild() override;
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;
  void ListPropertyNames() override;

  const std::string& BitmapName() const { return bitmapName_; }
  const std::string& UpName() const { return upName_; }
  const std::string& DownName() const { return downName_; }
  // Whether a run completed a click (a release on the figure after a press on it) since the last call.
  // The click waits for the handler, whichever run saw it: the engine runs the component in its form's
  // passes and between them, and a dialog form's handlers run only while it is the active window.
  bool TakeClick();

private:
  std::string bitmapName_ = "OKU";  // at most 8 characters
  std::string upName_;
  std::string downName_;
  bool clicked_ = false;
  bool firstRun_ = true;  // until the first run has derived the up and down names and shown the up one
};

// Registers the class "SButton" (alias "OKBUTTON") for bitmap figures (kind 133).
void RegisterOkButton();
// The SButton attached to the current object; nullptr when it has none.
SButton* CurrentOkButton();
