/*
 * Runs the modal password window and hands its outcome to the caller through the shared accepted
 * flag. AskEditorPassword clears the flag, shows the form and returns the flag when the form has
 * closed. In between, the handlers bound by InitPasswordForm set it and close the form, so
 * InitPasswordForm has to succeed before a question can be asked.
 */
#include "ide/main/passwordform.h"

#include "ide/main/editorpassword.h"
#include "platform/codepage.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "DETECTPASS";
constexpr int KeyEnter = 13;
constexpr int KeyEscape = 27;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
EditorPassword password;
bool accepted = false;

// GetEditText names no object, so Edit1 is selected first; this lets the OK button's handler read
// the field as well as the field's own.
bool AnswerRight() {
  if (!SelectFormObject("Edit1")) return false;
  return password.Accepts(platform::wideToUtf8(GetEditText()));
}

// Enter in the field with the right password.
void Field() {
  if (!EnterPressedInObject() || !AnswerRight()) return;
  accepted = true;
  CloseCurrentForm();
}

// OK: a click or Enter.
void OkButton() {
  if (!ObjectClicked() && GetKeyCode() != KeyEnter) return;
  if (accepted) return;  // Enter in the field has just accepted
  accepted = AnswerRight();
  if (accepted) {
    CloseCurrentForm();
    return;
  }
  ShowWarning("Mot de Passe", "Mot de passe Invalide");
}

// Annuler: a click or Escape.
void CancelButton() {
  if (!ObjectClicked() && GetKeyCode() != KeyEscape) return;
  accepted = false;
  CloseCurrentForm();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitPasswordForm(const std::string& programFolder) {
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Edit1", Field);
  Bind("Button1", OkButton);
  Bind("Button2", CancelButton);
  password.Load(programFolder);
  return true;
}

// Clearing the pointer makes a later AskEditorPassword return false instead of showing a deleted
// form.
void FreePasswordForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  password = EditorPassword();
  accepted = false;
}

HmiForm* PasswordForm() { return form; }

bool EditorPasswordRequired() { return password.Required(); }

bool AskEditorPassword() {
  if (!form) return false;
  accepted = false;
  ShowFormModal(FormName);
  return accepted;
}
