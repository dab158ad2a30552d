#pragma once
// The confirmation and the cancel button the creation dialogs CREVAR and POSSIBLEVAR share, on the
// current form.
#include <functional>
#include <string>

#include "ide/globals/vardeclaration.h"

// Takes the name typed in Edit1 (blanks and tabs trimmed), which must name no global variable yet, the
// size from the up-down Window1 and the comment from Edit2; fill completes the declaration from the
// dialog. The line must compose (ComposeDeclaration with freeForm), else the initial value in Edit3 is
// emptied. Then the dialog closes and insert writes the line into the global-variable unit; on success
// NewVarName, NewVarCount and NewVarCreated give the new variable. Each refusal is told to the user;
// the dialog stays open on a known name or a wrong initial value.
void AcceptNewVar(bool freeForm, const std::function<void(VarDeclaration& d)>& fill,
                  const std::function<bool(const std::string& line, std::string& error)>& insert);

// The Cancel button's handler (a click, or Escape): no variable, and the dialog closes.
void CancelNewVar();
