/*
 * Ties a form's closing to a stored procedure through a callback that captures the hook object,
 * which must therefore outlive the callback or clear it, as its destructor does.
 */
#include "tools/shared/closehook.h"

#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"

CloseObj::~CloseObj() {
  if (form_) form_->CloseQuery = nullptr;
}

void CloseObj::Hook(Procedure procedure) {
  // Without this, the form bound before would go on calling this object.
  if (form_ && form_ != CurrentForm) form_->CloseQuery = nullptr;
  procedure_ = std::move(procedure);
  form_ = CurrentForm;
  if (form_) form_->CloseQuery = [this] { return Query(); };
}

bool CloseObj::Query() {
  bool canClose = true;
  if (!procedure_ || !form_) return canClose;
  HmiForm* savedForm = CurrentForm;
  HmiObject* savedObject = CurrentObject;
  CurrentForm = form_;
  procedure_(canClose);
  CurrentForm = savedForm;
  CurrentObject = savedObject;
  return canClose;
}

void HookCloseQuery(CloseObj& hook, CloseObj::Procedure procedure) { hook.Hook(std::move(procedure)); }
