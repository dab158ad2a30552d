/*
 * Turns the entries of a creation dialog into one declaration line, hands it to the caller's
 * insert and reports the outcome through the NewVar globals. The name and the initial value are
 * checked while the dialog is still open, so a refusal keeps the entries for correction; an insert
 * that fails is told after it has closed.
 */
#include "ide/globals/createvar.h"

#include "ide/globals/dialogkit.h"
#include "unit32/engine/formops.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/newvar.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/runvisu/runvisu.h"

void AcceptNewVar(bool freeForm, const std::function<void(VarDeclaration& d)>& fill,
                  const std::function<bool(const std::string& line, std::string& error)>& insert) {
  VarDeclaration d;
  d.name = TrimBlanks(ObjectText("Edit1"));
  if (IsGlobalVarName(d.name)) {
    ShowWarning("Erreur", "Cette variable est déjà définie");
    return;
  }
  d.count = UpDownPosition("Window1");
  d.comment = ObjectText("Edit2");
  fill(d);
  std::string line, error;
  if (!ComposeDeclaration(d, freeForm, line)) {
    ShowWarning("Erreur", "Initialisation  Incorrecte");
    SetObjectTextOf("Edit3", "");
    return;
  }
  CloseCurrentForm();
  // A failed insert leaves NewVarCreated as it was, so it must already be false when the dialog
  // opens.
  if (!insert(line, error)) {
    ShowGlobalsError(error);
    return;
  }
  NewVarName = d.name;
  NewVarCount = d.count;
  NewVarCreated = true;
}

void CancelNewVar() {
  if (!ObjectClicked() && GetKeyCode() != KeyEscape) return;
  NewVarName.clear();
  NewVarCreated = false;
  CloseCurrentForm();
}
