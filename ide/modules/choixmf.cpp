#include "ide/modules/choixmf.h"

#include <QStringList>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "ide/modules/modulepreview.h"
#include "ide/modules/modulesource.h"
#include "pascal/modparams/modparams.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/replacefile.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "CHOIXMF";
constexpr int16_t KeyEnter = 13, KeyEscape = 27;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

std::string selected;  // upper case, as listed
std::string lastSelected;
std::string shownHelp;  // the module whose help text the field holds; empty: none
bool refresh = false;

bool Exists(const std::string& path) { return access(platform::resolvePath(path).c_str(), F_OK) == 0; }

// The modules with a compiled unit, each once, sorted.
std::vector<std::string> ListedModules() {
  std::set<std::string> names;
  for (const char* mask : {"/*.Mf", "/*.IMf"}) {
    std::vector<std::string> files;
    ListFiles(files, ModulesFolder + mask);
    for (const std::string& file : files) names.insert(AsciiUpper(FileNameNoExt(file)));
  }
  std::vector<std::string> listed;
  for (const std::string& name : names)
    if (Exists(ModulesFolder + "/" + name + ".KPU")) listed.push_back(name);
  return listed;
}

void Close() {
  HmiForm* saved = CurrentForm;
  CurrentForm = form;
  CloseCurrentForm();
  CurrentForm = saved;
}

// ListBox1, every pass.
void ListPass() {
  if (ClosingPassFlag) return;
  if (FirstPassFlag) {
    ChosenModuleName.clear();
    ChosenBlockType.clear();
    ClearListBox();
    for (const std::string& name : ListedModules()) AddListBoxItem(platform::utf8ToWide(name));
    SetObjectItemIndex(GetListBoxCount() > 0 ? 0 : -1);
    lastSelected.clear();
  }
  selected = platform::wideToUtf8(GetListBoxSelectedText());
  if (!selected.empty() && selected != lastSelected) {
    lastSelected = selected;
    refresh = true;
    BlockInputPins.clear();
    BlockOutputPins.clear();
    ReadModuleParams(ModulesFolder + "/" + selected);
  }
  const int16_t key = LatchedInput.keyCode;
  if ((key == KeyEnter || ObjectDoubleClicked()) && !selected.empty()) {
    LatchedInput.keyCode = 0;
    ChosenModuleName = AsciiLower(selected);
    ChosenModuleName[0] = selected[0];
    ChosenBlockType = ChosenModuleName;  // the type the ladder's block tool places
    Close();
  } else if (key == KeyEscape) {
    LatchedInput.keyCode = 0;
    ChosenModuleName.clear();
    ChosenBlockType.clear();
    Close();
  }
}

std::vector<BlockPin> Pins(const PinList& list) {
  std::vector<BlockPin> pins;
  for (const ModulePin& pin : list) pins.push_back({pin.Name, pin.Type});
  return pins;
}

// Frame1: the block of the selected module, on each opening and after a change of selection.
void PreviewPass() {
  if (!FirstPassFlag && !refresh) return;
  ShowBlock(selected, Pins(BlockInputPins), Pins(BlockOutputPins), refresh);
  refresh = false;
}

std::string HelpFile(const std::string& module) { return platform::resolvePath(ModulesFolder + "/" + module + ".txt"); }

// With Edit1 current: a changed help text goes to the file of the module it belongs to.
void SaveHelp() {
  if (shownHelp.empty() || !ObjectChanged()) return;
  std::string text;
  for (int i = 0; i < GetEditLineCount(); ++i) text += platform::wideToUtf8(GetEditLine(i)) + "\r\n";
  if (platform::replaceFile(HelpFile(shownHelp), text) != 0) ReportFileError("Error WriteFile ", HelpFile(shownHelp));
  ClearObjectChanged();
}

// Edit1, the help text of the selected module: a changed text is written when the selection moves on
// or the window closes.
void HelpPass() {
  if (ClosingPassFlag) {
    SaveHelp();
    shownHelp.clear();
    return;
  }
  if (selected == shownHelp) return;
  SaveHelp();
  shownHelp = selected;
  ClearEditText();
  // A help text in the current folder comes first; changes always go to the Modules folder.
  std::ifstream in(platform::resolvePath(shownHelp + ".txt"), std::ios::binary);
  if (!in) in.open(HelpFile(shownHelp), std::ios::binary);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    QString lines = QString::fromStdString(text.str());
    lines.remove('\r');
    if (lines.endsWith('\n')) lines.chop(1);
    SetEditText(lines.toStdU16String());
  }
  ClearObjectChanged();
}

}  // namespace

bool InitModuleChoice() {
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  BindObjectEvent(objects, handlers, form, "ListBox1", ListPass, EventAlways);
  BindObjectEvent(objects, handlers, form, "Frame1", PreviewPass, EventAlways);
  BindObjectEvent(objects, handlers, form, "Edit1", HelpPass, EventAlways);
  return true;
}

void FreeModuleChoice() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  selected.clear();
  lastSelected.clear();
  shownHelp.clear();
  refresh = false;
}

HmiForm* ModuleChoiceForm() { return form; }
