// The variable models MODVAR: a new project's global variables start from the model of a PLC family,
// its source and compiled unit copied from the Modules folder into the project.
#include <fstream>
#include <iterator>

#include "ide/globals/dialogkit.h"
#include "ide/globals/globalsforms.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "platform/paths.h"
#include "unit32/components/runcomponents.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/globalslock.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/newvar.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "MODVAR";

// The models by radio button; "Switch5" ("Libres") copies nothing.
constexpr struct {
  const char* button;
  const char* model;
} Models[] = {{"Switch1", "AB"}, {"Switch2", "Tele"}, {"Switch3", "Siemens"}, {"Switch4", "Custom"}};

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
const char* chosen = nullptr;  // the model of the checked button; nullptr: "Libres"
bool built = false;            // "Libres" checked on the first showing; the choice stays after it

void ReadChoice() {
  chosen = nullptr;
  for (const auto& m : Models)
    if (Checked(m.button)) chosen = m.model;
}

// Replaces the project's file with the model's; a missing model file copies nothing, silently: the
// editor then opens on whatever the project holds.
bool CopyModelFile(const std::string& model, const std::string& target) {
  std::string source = platform::resolvePath(model);
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return WriteWholeFile(platform::resolvePath(target), bytes);
}

void Accept() {
  if (chosen) {
    std::string model = ModulesFolder + "/" + chosen;
    bool source, unit;
    {
      GlobalsWriteLock lock;
      source = CopyModelFile(model + ".TXT", ProjectFolder + "/MVarglob.pas");
      unit = CopyModelFile(model + ".KPU", ProjectFolder + "/MVarglob.KPU");
    }
    if (source) GlobalsRewritten = true;
    if (unit) ReloadAfterCompile(GlobalVarUnit);
  }
  RebuildGlobalVarLists();
  ProjectTreeChanged = true;
  CloseCurrentForm();
}

void Pass() {
  if (FirstPassFlag && !built) {
    SetChecked("Switch5", true);
    built = true;
  }
  ReadChoice();
}

void OkButton() {
  if (ObjectClicked() || GetKeyCode() == KeyEnter) Accept();
}

void CancelButton() {
  if (ObjectClicked() || GetKeyCode() == KeyEscape) CloseCurrentForm();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitModVarForm() {
  RegisterRunComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Group1", Pass);
  Bind("Button1", OkButton);
  Bind("Button2", CancelButton);
  return true;
}

void FreeModVarForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  chosen = nullptr;
  built = false;
}

HmiForm* ModVarForm() { return form; }
