#include "runtime/hostbuiltins.h"

#include <QCoreApplication>

#include "pascal/sysunit/syshooks.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"

void InstallHostBuiltins() {
  SystemHooks h = CurrentSystemHooks();
  h.mainWindowHandle = []() -> uint32_t {
    HmiForm* form = CurrentForm ? CurrentForm : MainHMIForm;
    // The window the form already has: the scan thread must not make one.
    return form ? uint32_t(form->internalWinId()) : 0;
  };
  h.processMessages = [](int32_t count) {
    for (int32_t i = 0; i < count; ++i) QCoreApplication::processEvents();
  };
  SetSystemHooks(h);
}
