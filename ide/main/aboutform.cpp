#include "ide/main/aboutform.h"

#include <sys/stat.h>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engineclock.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "PUB";
constexpr uint32_t ShowingMs = 2000;
constexpr const char16_t* NoticeWord = u"Copyright";

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
bool customPicture = false;
uint32_t shownAt = 0;

void ShowUnlessCustom(bool shownWithCustom) {
  (shownWithCustom == customPicture) ? ShowObject() : HideObject();
}

// A text set as it stands, translation off.
void SetUntranslated(const std::string& utf8) {
  TranslationOn = false;
  SetObjectText(platform::utf8ToWide(utf8));
  TranslationOn = true;
}

// Text1: the title, and the timing of every showing: two seconds from the pass in which it was shown.
void Title() {
  ShowUnlessCustom(false);
  SetUntranslated(ProductName);
  uint32_t now = GetEngineClock().Milliseconds();
  if (FirstPassFlag) shownAt = now;
  else if (now - shownAt > ShowingMs) CloseCurrentForm();
}

void Notice() {
  ShowUnlessCustom(false);
  TranslationOn = false;
  SetObjectText(NoticeWord);
  TranslationOn = true;
}

void Picture() {
  ShowUnlessCustom(true);
  if (customPicture && GetFigureText() != u"Custom") SetFigureText(u"Custom");
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitAboutForm() {
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Bmp1", Picture);
  Bind("Frame1", [] { ShowUnlessCustom(true); });
  Bind("Shade1", [] { ShowUnlessCustom(false); });
  Bind("Shade2", [] { ShowUnlessCustom(false); });
  Bind("Text1", Title);
  Bind("Text2", Notice);
  Bind("Text3", [] { SetUntranslated(VersionText); });
  Bind("Text5", [] {
    ShowUnlessCustom(false);
    SetUntranslated(CompanyName);
  });
  struct stat st;
  customPicture = stat(platform::resolvePath("Custom.bmp").c_str(), &st) == 0;
  // It closes by itself: the keys stay with the window the user works in meanwhile.
  form->setAttribute(Qt::WA_ShowWithoutActivating);
  form->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  CurrentForm = form;
  ShowFormByName(FormName);  // its first pass, then painted on the screen while the other units start
  return true;
}

void FreeAboutForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  customPicture = false;
  shownAt = 0;
}

HmiForm* AboutForm() { return form; }
