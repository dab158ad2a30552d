/*
 * Registers the run-time classes in one call, giving for each a name, an alias, the kind of its
 * host and a factory. RegisterAnimate and RegisterRichEdit make their own entries; the others use
 * Make as the factory.
 */
#include "unit32/components/runcomponents.h"

#include "unit32/components/animate.h"
#include "unit32/components/bmpbut.h"
#include "unit32/components/coolbar.h"
#include "unit32/components/listview.h"
#include "unit32/components/radiob.h"
#include "unit32/components/richedit.h"
#include "unit32/components/scyclique.h"
#include "unit32/components/simtrend.h"
#include "unit32/components/splitter.h"
#include "unit32/components/sprogressb.h"
#include "unit32/components/statusb.h"
#include "unit32/components/strackbar.h"
#include "unit32/components/supdown.h"
#include "unit32/forms/formfile.h"

namespace {

// Gives each class a plain function that can be passed as its factory; nothing is constructed
// until that function is called.
template <typename T>
std::unique_ptr<Component> Make() {
  return std::make_unique<T>();
}

}  // namespace

void RegisterRunComponents() {
  RegisterRunClass("ListView", "CListV", KindWindow, Make<ListView>);
  RegisterRunClass("BMPBut", "BITBUT", KindButton, Make<BmpBut>);
  RegisterAnimate();
  RegisterRunClass("CoolBar", "CoolB", KindWindow, Make<CoolBar>);
  RegisterRunClass("Splitter", "CSplit", KindRectang, Make<Splitter>);
  RegisterRichEdit();
  RegisterRunClass("StatusB", "CPanel", KindShade, Make<StatusB>);
  RegisterRunClass("SUpDown", "UpDown", KindWindow, Make<SUpDown>);
  RegisterRunClass("SCyclique", "Cyclique", KindRectang, Make<SCyclique>);
  RegisterRunClass("SProgressB", "ProgresB", KindWindow, Make<SProgressB>);
  // The Switch kind brings the check box whose caption and state RadioB::BuildControl takes over.
  RegisterRunClass("RADIOB", "RADIOBUT", KindSwitch, Make<RadioB>);
  RegisterRunClass("STrackBar", "TrackBar", KindWindow, Make<STrackBar>);
  RegisterRunClass("SimpleTrend", "SIMTREND", KindWindow, Make<SimpleTrend>);
}
