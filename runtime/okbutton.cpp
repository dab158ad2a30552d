/*
 * Makes a bitmap figure behave as a push button. The bitmap name is what gets edited, saved and
 * loaded; the first run that passes the guards derives the two state names from it and does
 * nothing else. Later runs turn the engine's latched mouse input into the pressed state, the
 * bitmap shown and a click kept until TakeClick.
 */
#include "runtime/okbutton.h"

#include <QWidget>

#include "platform/codepage.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/forms/componentdata.h"
#include "unit32/forms/formfile.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr size_t NameLength = 8;
constexpr const char* SButtonClass = "SButton";

// A bitmap figure shows the bitmap its text names.
void ShowBitmap(const std::string& name) {
  if (CurrentObject && CurrentObject->Kind == KindBmp) SetFigureText(platform::ansiToWide(name));
}

}  // namespace

SButton::SButton() : Component(SButtonClass) {}

void SButton::GetProperty(int index, std::string& name, std::string& value) {
  if (index != 1) {
    Component::GetProperty(index, name, value);
    return;
  }
  name = "BitMap";
  value = bitmapName_;
}

void SButton::SetProperty(int index, const std::string& value) {
  if (index == 1) bitmapName_ = value.substr(0, NameLength);
}

void SButton::Run() {
  if (Flag || !CurrentObject || !CurrentForm || !CurrentForm->isVisible()) return;
  if (firstRun_) {
    // An empty name must skip size() - 1, which would wrap around; it gives "U" and "D".
    std::string base = bitmapName_.substr(0, bitmapName_.empty() ? 0 : bitmapName_.size() - 1);
    upName_ = (base + "U").substr(0, NameLength);
    downName_ = (base + "D").substr(0, NameLength);
    firstRun_ = false;
    ShowBitmap(upName_);
    return;
  }
  // Disabling the widget also drops a click not yet taken, so no handler receives it later.
  if (!CurrentObject->Widget()->isEnabled()) {
    ShowBitmap(upName_);
    SetObjectPressed(false);
    clicked_ = false;
    return;
  }
  if (TakeMouseDown()) {
    ShowBitmap(downName_);
    SetObjectPressed(true);
  }
  // The engine latches a release only inside the object; one outside just lets the button up.
  bool released = TakeMouseUp();
  // A press and release latched before the same run still make a click, as the press is handled
  // first. A release outside adds none but keeps an earlier untaken one.
  if (released || (LatchedInput.leftUp && IsObjectPressed())) {
    SetObjectPressed(false);
    ShowBitmap(upName_);
    clicked_ = clicked_ || released;
  }
}

bool SButton::TakeClick() {
  const bool clicked = clicked_;
  clicked_ = false;
  return clicked;
}

void SButton::Rebuild() {
  Component::Rebuild();
  // The flag is raised for this one call, then gets back the value it had.
  bool firstPass = FirstPassFlag;
  FirstPassFlag = true;
  ShowBitmap(bitmapName_);
  FirstPassFlag = firstPass;
}

void SButton::Save(FormWriter& out) {
  ComponentData data(*FindComponentSchema(SButtonClass));
  data.set("BitmapName", bitmapName_);
  WriteComponentData(out, data);
}

void SButton::Load(FormReader& in) {
  Component::Load(in);
  bitmapName_ = ReadComponentData(in, *FindComponentSchema(SButtonClass)).text("BitmapName");
  if (CurrentObject) SetFigureText(u"");  // the next run shows the bitmap
}

void SButton::ListPropertyNames() {
  SetPropertyNames({u"##1", u"OkU", u"AbortU", u"RetryU", u"HelpU", u"QuitU", u"NewU", u"PrintU"});
}

void RegisterOkButton() {
  RegisterRunClass(SButtonClass, "OKBUTTON", KindBmp, [] { return std::unique_ptr<Component>(new SButton); });
}

// The cast also gives nullptr for a component of another class.
SButton* CurrentOkButton() { return dynamic_cast<SButton*>(GetRunObject()); }
