/*
 * Runs a small form whose handlers share the state kept in this unit's variables. Switch1 copies
 * its radio button into registerMode, Button1 runs the registration on a click and stores the
 * outcome, and Text1 displays what is stored. InitViridevForm has to run first, as it resets that
 * state, loads the form and binds the handlers; FreeViridevForm deletes the form and empties the
 * lists.
 */
#include "tools/viridev/viridevform.h"

#include <QApplication>

#include "platform/codepage.h"
#include "tools/viridev/registration.h"
#include "unit32/components/radiob.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "VIRIDEV";
constexpr uint32_t Red = 255, Black = 0;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
std::string folder;

bool registerMode = true;
std::string status;
bool error = false;

// Null when the current run object is not a RADIOB button, so callers test the result.
RadioB* Radio() { return dynamic_cast<RadioB*>(GetRunObject()); }

void Switch1() {
  RadioB* radio = Radio();
  if (!radio) return;
  // The first pass selects registering; later passes only read the button, so choosing Switch2
  // turns registerMode false here.
  if (FirstPassFlag) radio->SetState(true);
  registerMode = radio->State();
}

// The other radio button: choosing it clears Switch1, as the RADIOB buttons of one parent exclude each
// other; its pass builds its button.
void Switch2() {}

void Button1() {
  if (ObjectClicked()) {
    const RegistrationOutcome outcome = RunRegistration(folder, registerMode);
    status = outcome.Status;
    error = outcome.Error;
    if (error) QApplication::beep();
  }
  // Set outside the click branch, so the caption follows the radio choice without a click.
  SetObjectText(Translate(registerMode ? u"Viridevr" : u"Dé-Viridevr"));
}

void Text1() {
  SetObjectForeColor(error ? Red : Black);
  SetObjectText(platform::utf8ToWide(status));
}

}  // namespace

bool InitViridevForm(const std::string& programFolder) {
  // These variables outlive the form, so a second load would otherwise start with the previous
  // status and choice.
  folder = programFolder;
  registerMode = true;
  status.clear();
  error = false;
  RadioBPlainButton = true;
  RegisterRunComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  BindObjectEvent(objects, handlers, form, "Switch1", Switch1, EventAlways);
  BindObjectEvent(objects, handlers, form, "Switch2", Switch2, EventAlways);
  BindObjectEvent(objects, handlers, form, "Button1", Button1, EventAlways);
  BindObjectEvent(objects, handlers, form, "Text1", Text1, EventAlways);
  return true;
}

void FreeViridevForm() {
  delete form;
  // Cleared so that ViridevForm answers null and a second call deletes nothing.
  form = nullptr;
  objects.clear();
  handlers.clear();
}

HmiForm* ViridevForm() { return form; }
