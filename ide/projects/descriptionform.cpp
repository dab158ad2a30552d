// The project description DESCPROJ: the project's title and comment, kept in Projet.dsc.
#include "ide/projects/projectdescription.h"
#include "ide/projects/projectforms.h"
#include "platform/codepage.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "DESCPROJ";
constexpr int16_t KeyEnter = 13, KeyEscape = 27;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

std::string EditText(const char* name) {
  return SelectFormObject(name) ? platform::wideToUtf8(GetObjectText()) : std::string();
}

void SetEditText(const char* name, const std::string& text) {
  if (SelectFormObject(name)) SetObjectText(platform::utf8ToWide(text));
}

// Edit1: on opening, the title and comment of the project's file (empty without one).
void Opening() {
  if (!FirstPassFlag) return;
  ReadProjectDescription(ProjectFolder, ProjectTitleText, NewProjectText);
  SetEditText("Edit1", ProjectTitleText);
  SetEditText("Edit2", NewProjectText);
}

// Button1 or Enter writes the file and closes; Escape closes without writing.
void OkButton() {
  if (GetKeyCode() == KeyEscape) {
    CloseCurrentForm();
    return;
  }
  if (!ObjectClicked() && GetKeyCode() != KeyEnter) return;
  ProjectTitleText = EditText("Edit1");
  NewProjectText = EditText("Edit2");
  WriteProjectDescription(ProjectFolder, ProjectTitleText, NewProjectText);
  CloseCurrentForm();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitDescriptionForm() {
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Edit1", Opening);
  Bind("Button1", OkButton);
  return true;
}

void FreeDescriptionForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
}

HmiForm* DescriptionForm() { return form; }
