// The creation dialog CREVAR: one global variable of the kind its caller fixed (NewVarType), its size,
// initial value and comment, inserted into the global-variable unit.
#include "ide/globals/createvar.h"
#include "ide/globals/dialogkit.h"
#include "ide/globals/globalsforms.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/newvar.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "CREVAR";

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

// Kinds 3 (bit) and 9 (text) are the exceptions; 21 counts as numeric here, though Opening hides
// the type buttons for it.
bool Numeric() { return NewVarType != 3 && NewVarType != 9; }

void Opening() {
  // Cleared first because AcceptNewVar sets it only on success: a dialog that ends in a failed
  // insert then reads as no variable created.
  NewVarCreated = false;
  // NewVarName works both ways: what it holds at opening is proposed in Edit1, and an accepted
  // name is written back to it.
  SetObjectTextOf("Edit1", NewVarName);
  SetObjectTextOf("Edit2", "");
  ResetUpDown("Window1");
  SetChecked("Switch2", true);
  SetChecked("Switch1", false);
  LatchedInput.keyCode = 0;  // an Enter typed before the dialog opened does not confirm it
  SetObjectTextOf("Text5", TranslateUtf8(NewVarType == 3 ? "Bit" : NewVarType == 9 ? "Chaine" : "Numérique"));
  bool radios = Numeric() && NewVarType != 21;
  for (const char* name : {"Group1", "Switch2", "Switch3", "Switch4"}) SetShown(name, radios);
  SetShown("Switch1", NewVarType == 3);
  SetShown("Text3", NewVarType != 3);
  SetShown("Edit3", NewVarType != 3);
}

// The first pass resets the dialog; each pass, that one included, then copies the up-down's
// position into the figure beside it.
void Pass() {
  if (FirstPassFlag) Opening();
  ShowNumber("Value1", UpDownPosition("Window1"));
}

void Accept() {
  AcceptNewVar(
      false,
      [](VarDeclaration& d) {
        if (NewVarType == 3) {
          d.type = 3;
          d.trueValue = Checked("Switch1");
        } else if (NewVarType == 9) {
          d.type = 9;
        } else {
          // Switch4 is tested before Switch3, and with neither checked the type is 4, the case
          // Opening prepares by checking Switch2. Kind 21 also comes through here, with its
          // buttons hidden.
          d.type = Checked("Switch4") ? 5 : Checked("Switch3") ? 20 : 4;
        }
        d.initial = ObjectText("Edit3");
      },
      InsertGlobalDeclaration);
}

void OkButton() {
  if (ObjectClicked() || GetKeyCode() == KeyEnter) Accept();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitCreVarForm() {
  RegisterRunComponents();
  // A missing form returns before the task is registered and the handlers are bound, so neither is
  // ever set up on a null form.
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Text5", Pass);
  Bind("Button2", OkButton);
  Bind("Button1", CancelNewVar);
  return true;
}

// Resets the lists along with the pointer, so that a later InitCreVarForm binds to a fresh form
// without the old entries.
void FreeCreVarForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
}

HmiForm* CreVarForm() { return form; }
