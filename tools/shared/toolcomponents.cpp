/*
 * Gives RegisterRunClass two names, a kind and a factory for each component of the tools.
 */
#include "tools/shared/toolcomponents.h"

#include "tools/shared/dirlist.h"
#include "tools/shared/mpopup.h"
#include "tools/shared/pagecontrol.h"
#include "tools/shared/sout.h"
#include "unit32/forms/formfile.h"

namespace {

// Each instantiation is a plain function returning the base pointer, so the factories of unlike
// components share one signature.
template <typename T>
std::unique_ptr<Component> Make() {
  return std::make_unique<T>();
}

}  // namespace

void RegisterToolComponents() {
  RegisterRunClass("Sout", "Soutline", KindWindow, Make<Sout>);
  RegisterRunClass("PageControl", "CPAge", KindWindow, Make<PageControl>);
  RegisterRunClass("MPopUp", "Popup", KindBmp, Make<MPopup>);
  RegisterRunClass("DirList", "DIRECTOR", KindListBox, Make<DirList>);
}
