// The build window BUILDER: the sources of the Modules folder or of the project, the ones chosen for
// the build, and the result of compiling each of them in alphabetical order.
#include <string>
#include <vector>

#include "pascal/compiler/compiler.h"
#include "pascal/kpu/usedglobals.h"
#include "ide/unittools/listitems.h"
#include "ide/unittools/listwidth.h"
#include "ide/unittools/unittoolforms.h"
#include "platform/codepage.h"
#include "unit32/components/radiob.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/project/staleglobals.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "BUILDER";
constexpr int16_t KeyDelete = 46, KeyEscape = 27;
constexpr const char* Sources = "ListBox1";
constexpr const char* ToBuild = "ListBox2";
constexpr const char* Results = "ListBox3";

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

// Exactly one is true: the folder the sources come from.
bool BuildFromModules = true, BuildFromProject = false;

std::string SourceFolder() { return BuildFromModules ? ModulesFolder : ProjectFolder; }

void AdjustLists() {
  for (const char* list : {Sources, ToBuild, Results}) AdjustListScrollWidth(list);
}

bool RadioChecked(const char* name) {
  if (!SelectFormObject(name)) return false;
  auto* radio = dynamic_cast<RadioB*>(GetRunObject());
  return radio && radio->State();
}

// The sources of the folder chosen; the build list and the results start empty.
void ChooseFolder(bool modules) {
  BuildFromModules = modules;
  BuildFromProject = !modules;
  if (SelectFormObject(Sources)) ListFilesInObject(SourceFolder() + (modules ? "/*.mf" : "/*.pas"), 1);
  for (const char* list : {ToBuild, Results})
    if (SelectFormObject(list)) ClearObjectItems();
  AdjustLists();
}

void ModulesSwitch() {
  if (FirstPassFlag) {
    if (auto* radio = dynamic_cast<RadioB*>(GetRunObject())) radio->SetState(true);
    ChooseFolder(true);
  } else if (!BuildFromModules && RadioChecked("Switch1")) {
    ChooseFolder(true);
  }
}

void ProjectSwitch() {
  if (!FirstPassFlag && !BuildFromProject && RadioChecked("Switch2")) ChooseFolder(false);
}

// A list's name moves to the other list by a double click while the list has the focus, and by a drag
// dropped on the other list.
void MovingList(const char* self, const char* other) {
  DragSelectedItem();
  if (ObjectDoubleClicked() && ObjectHasFocus()) {
    MoveListItem(self, GetObjectItemIndex(), other);
    AdjustLists();
    return;
  }
  if (ObjectDropped() && MoveListItem(other, GetDragData(), self)) AdjustLists();
}

void SourceList() { MovingList(Sources, ToBuild); }

void BuildList() {
  if (GetKeyCode() == KeyDelete && ObjectHasFocus()) {
    MoveListItem(ToBuild, GetObjectItemIndex(), Sources);
    AdjustLists();
    return;
  }
  MovingList(ToBuild, Sources);
}

void MoveAll(const char* from, const char* to) {
  if (!ObjectClicked()) return;
  std::vector<std::u16string> items = ListItems(from);
  for (size_t i = 0; i < items.size(); ++i) MoveListItem(from, 0, to);
  AdjustLists();
}

// Each source of the build list, in its alphabetical order, compiled by its full path and its unit file
// written; a unit that compiled but could not be written failed. The project's global variables
// compiled, the programs they leave stale are named once the build is done, as at every compile of them.
void Build() {
  if (!ObjectClicked()) return;
  std::vector<std::u16string> names = ListItems(ToBuild);
  if (SelectFormObject(Results)) ClearObjectItems();
  BeginWaitCursor();
  for (const std::u16string& name : names) {
    Compiler compiler;
    std::string result;
    const std::string file = platform::wideToUtf8(name);
    if (!compiler.CompileFile(SourceFolder() + "/" + file))
      result = compiler.errorText;
    else if (!compiler.WriteKpuFile())
      result = compiler.writeError;
    else {
      result = platform::wideToUtf8(Translate(u"Compilation OK"));
      if (BuildFromProject && SameAnsiText(FileNameNoExt(file), GlobalVarUnit)) TellStaleProgramsSoon();
    }
    if (SelectFormObject(Results)) AddObjectItem(name + u"   " + platform::utf8ToWide(result));
  }
  AdjustListScrollWidth(Results);
  EndWaitCursor();
}

void Quit() {
  if (ObjectClicked() || GetKeyCode() == KeyEscape) CloseCurrentForm();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitBuilderForm() {
  RegisterRunComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Switch1", ModulesSwitch);
  Bind("Switch2", ProjectSwitch);
  Bind(Sources, SourceList);
  Bind(ToBuild, BuildList);
  Bind("Button3", [] { MoveAll(Sources, ToBuild); });
  Bind("Button4", [] { MoveAll(ToBuild, Sources); });
  Bind("Button1", Build);
  Bind("Button2", Quit);
  return true;
}

void FreeBuilderForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  BuildFromModules = true;
  BuildFromProject = false;
}

HmiForm* BuilderForm() { return form; }
