#pragma once
// The close hook of a form unit: its own procedure runs when its form is asked to close, with that
// form as the current form, and may refuse the closing.
#include <QPointer>
#include <functional>

class HmiForm;

class CloseObj {
 public:
  using Procedure = std::function<void(bool& canClose)>;

  CloseObj() = default;
  ~CloseObj();
  CloseObj(const CloseObj&) = delete;
  CloseObj& operator=(const CloseObj&) = delete;

  // Binds the procedure to the close query of the current form; binding again replaces the procedure
  // and the form.
  void Hook(Procedure procedure);
  // Makes the bound form current, runs the procedure with a permission true on entry, and restores
  // the current form and object; true when the form may close.
  bool Query();

 private:
  Procedure procedure_;
  QPointer<HmiForm> form_;
};

// The hook of the form unit's start-up, bound to the current form.
void HookCloseQuery(CloseObj& hook, CloseObj::Procedure procedure);
