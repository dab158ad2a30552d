/*
 * Gives the dialogs access to their objects by name: each object helper selects the object on the
 * current form, then reads or changes the selected one, so calling a helper moves the selection. A
 * name that is not found is no error: reads return a default and writes do nothing.
 */
#include "ide/globals/dialogkit.h"

#include "platform/codepage.h"
#include "unit32/components/radiob.h"
#include "unit32/components/supdown.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/runvisu/runvisu.h"

std::string ObjectText(const char* name) {
  return SelectFormObject(name) ? platform::wideToUtf8(GetObjectText()) : std::string();
}

void SetObjectTextOf(const char* name, const std::string& text) {
  if (SelectFormObject(name)) SetObjectText(platform::utf8ToWide(text));
}

bool Checked(const char* name) {
  if (!SelectFormObject(name)) return false;
  // A radio button holds its state in its own run object, so it is asked first; other objects use
  // the engine's checked flag.
  if (auto* radio = dynamic_cast<RadioB*>(GetRunObject())) return radio->State();
  return IsObjectChecked();
}

void SetChecked(const char* name, bool checked) {
  if (!SelectFormObject(name)) return;
  if (auto* radio = dynamic_cast<RadioB*>(GetRunObject()))
    radio->SetState(checked);
  else if (checked)
    CheckObject();
  else
    UncheckObject();
}

void SetShown(const char* name, bool shown) {
  if (!SelectFormObject(name) || IsObjectVisible() == shown) return;
  if (shown)
    ShowObject();
  else
    HideObject();
}

static SUpDown* UpDown(const char* name) {
  return SelectFormObject(name) ? dynamic_cast<SUpDown*>(GetRunObject()) : nullptr;
}

int UpDownPosition(const char* name) {
  SUpDown* updown = UpDown(name);
  // Without an up-down the size falls back to 1, a single variable.
  return updown ? updown->Position() : 1;
}

void ResetUpDown(const char* name) {
  if (SUpDown* updown = UpDown(name)) updown->SetPosition(updown->Min());
}

void ShowNumber(const char* name, int value) {
  // Written only when the value differs, since the dialogs call this on every pass.
  if (SelectFormObject(name) && GetObjectValue() != value) SetObjectValue(value);
}

void ShowGlobalsError(const std::string& text) {
  std::string caption = platform::wideToUtf8(TranslateAlways(platform::utf8ToWide("Erreur Compilation")));
  // The earlier setting is put back rather than true, so a caller that had translation off keeps
  // it off.
  bool saved = TranslationOn;
  TranslationOn = false;
  ShowInformation(caption, text);
  TranslationOn = saved;
}
