// The new-program choice CHOIXNOUVEAU: which kind of program the "New" command creates.
#include "ide/projects/projectforms.h"
#include "unit32/components/radiob.h"
#include "unit32/components/runcomponents.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/runvisu/runvisu.h"

// Empty while the form is open: Opening and Cancel clear it, and Accept sets it just before
// closing.
std::string NewProgramKind;

namespace {

constexpr const char* FormName = "CHOIXNOUVEAU";
constexpr int16_t KeyEnter = 13, KeyEscape = 27;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

// A name that cannot be selected, or an object that is not a RadioB, counts as unchecked.
bool RadioChecked(const char* name) {
  if (!SelectFormObject(name)) return false;
  auto* radio = dynamic_cast<RadioB*>(GetRunObject());
  return radio && radio->State();
}

void SetRadio(const char* name, bool checked) {
  if (!SelectFormObject(name)) return;
  if (auto* radio = dynamic_cast<RadioB*>(GetRunObject())) radio->SetState(checked);
}

// The checked button's kind; when several report checked, the last one wins.
void Accept() {
  // Cleared first so that no checked button gives an empty kind, as a cancel does. With Switch2
  // and Switch4 both checked, the loop sets GRAF, then MF.
  NewProgramKind.clear();
  const char* kinds[][2] = {{"Switch1", "LAD"}, {"Switch2", "GRAF"}, {"Switch3", "PROG"}, {"Switch4", "MF"}};
  for (const auto& [name, kind] : kinds)
    if (RadioChecked(name)) NewProgramKind = kind;
  CloseCurrentForm();
}

void Cancel() {
  NewProgramKind.clear();
  CloseCurrentForm();
}

void Opening() {
  // Without this test, later passes would put the choice back to Switch1.
  if (!FirstPassFlag) return;
  SetRadio("Switch1", true);
  NewProgramKind.clear();
}

void OkButton() {
  // Bound with EventAlways, so the handler itself must test for the click or key before it closes
  // the form.
  if (ObjectClicked() || GetKeyCode() == KeyEnter) Accept();
}

void CancelButton() {
  if (ObjectClicked() || GetKeyCode() == KeyEscape) Cancel();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitNewProgramForm() {
  RegisterRunComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Group1", Opening);
  Bind("Button1", OkButton);
  Bind("Button2", CancelButton);
  return true;
}

void FreeNewProgramForm() {
  delete form;
  // With the pointer null, a second call deletes nothing.
  form = nullptr;
  objects.clear();
  handlers.clear();
}

HmiForm* NewProgramForm() { return form; }

std::string ChooseNewProgramKind() {
  // The kind is read after the modal call, once Accept or Cancel has set it.
  ShowFormModal(FormName);
  return NewProgramKind;
}
