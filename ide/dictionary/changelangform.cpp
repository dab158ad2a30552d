// The language choice CHANGELANG: radio button n stands for language n (the dictionary's column). Another
// language than the current one is written to ForceLang.txt, where start-up reads it, and the program
// ends and starts again in the same folder.
#include <QCoreApplication>
#include <string>
#include <utility>
#include <vector>

#include "ide/dictionary/dictionaryforms.h"
#include "platform/process.h"
#include "unit32/components/radiob.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/runvisu/runvisu.h"

std::string RestartProgram;

namespace {

constexpr const char* FormName = "CHANGELANG";
constexpr int Languages = 6;
constexpr int16_t KeyEscape = 27;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

RadioB* Radio(int language) {
  if (!SelectFormObject("Switch" + std::to_string(language))) return nullptr;
  return dynamic_cast<RadioB*>(GetRunObject());
}

// The first checked radio button's language; 0 when none is checked.
int ChosenLanguage() {
  for (int language = 1; language <= Languages; ++language)
    if (RadioB* radio = Radio(language); radio && radio->State()) return language;
  return 0;
}

void Apply() {
  const int chosen = ChosenLanguage();
  if (chosen == 0 || chosen == LanguageColumn) {
    CloseCurrentForm();
    return;
  }
  if (!WriteWholeFile("ForceLang.txt", std::to_string(chosen) + "\r\n")) {
    ReportFileError("Error OpenTextFile ", "ForceLang.txt");
    return;
  }
  CloseCurrentForm();
  PendingQuitRequest = true;
  RestartAfterQuit = true;
}

// The current language checked on opening; Escape closes without a change.
void Opening() {
  if (FirstPassFlag) {
    for (int language = 1; language <= Languages; ++language)
      if (RadioB* radio = Radio(language)) radio->SetState(language == LanguageColumn);
  } else if (GetKeyCode() == KeyEscape) {
    CloseCurrentForm();
  }
}

void OkButton() {
  if (FirstPassFlag) ReplaceByXPButton();
  else if (ObjectClicked()) Apply();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitChangeLangForm() {
  RegisterRunComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Group1", Opening);
  Bind("Button1", OkButton);
  return true;
}

void FreeChangeLangForm(const std::vector<std::string>& arguments) {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  if (!std::exchange(RestartAfterQuit, false)) return;
  std::vector<std::string> command = {
      RestartProgram.empty() ? QCoreApplication::applicationFilePath().toStdString() : RestartProgram};
  command.insert(command.end(), arguments.begin(), arguments.end());
  platform::spawnProcess(command);
}

HmiForm* ChangeLangForm() { return form; }
