// The units-in-use window KPUINUSE: the project's compiled units and the units the current grafcet
// uses; OK makes the chosen units the grafcet's used units.
#include <string>
#include <vector>

#include "editors/grafcet/view/grafcetview.h"
#include "ide/unittools/listitems.h"
#include "ide/unittools/listwidth.h"
#include "ide/unittools/unittoolforms.h"
#include "platform/codepage.h"
#include "unit32/components/runcomponents.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "KPUINUSE";
constexpr int16_t KeyEnter = 13, KeyDelete = 46, KeyEscape = 27;
constexpr const char* Available = "ListBox1";
constexpr const char* Used = "ListBox2";

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

// A unit joins the used units once: the grafcet file and its USES clause would hold a duplicate twice.
void AddUsed(const std::u16string& fileName) {
  // The extension goes before the duplicate test: the available list offers file names, the used
  // list holds bare ones, so "A.Kpu" has to be compared as "A".
  std::u16string name = WithoutExtension(fileName);
  if (name.empty() || !SelectFormObject(Used) || ObjectHasItem(name)) return;
  AddObjectItem(name);
  AdjustListScrollWidth(Used);
}

void AvailableList() {
  if (FirstPassFlag) {
    ListFilesInObject(ProjectFolder + "/*.Kpu", 0);
    AdjustListScrollWidth(Available);
  }
  if (!SelectFormObject(Available)) return;
  DragSelectedItem();
  int index = GetObjectItemIndex();
  if (!ObjectDoubleClicked() || index < 0) return;
  // The text is read before the deletion, after which the index would stand for another item or
  // none.
  std::u16string name = GetObjectItemText(index);
  DeleteObjectItem(index);
  AdjustListScrollWidth(Available);
  AddUsed(name);
}

// The first pass copies the grafcet's units into the list box. Later drops and deletions change
// that box alone; the grafcet keeps its own list until Ok writes it back.
void UsedList() {
  if (FirstPassFlag) {
    ClearObjectItems();
    if (CurrentGrafcet)
      for (const std::string& name : CurrentGrafcet->Grid().UsesList) AddObjectItem(platform::ansiToWide(name));
    AdjustListScrollWidth(Used);
  }
  if (!SelectFormObject(Used)) return;
  if (ObjectDropped()) {
    AddUsed(GetDragData());
  } else if (GetKeyCode() == KeyDelete && ObjectHasFocus()) {
    int index = GetObjectItemIndex();
    // A negative index means that no item is selected.
    if (index >= 0) DeleteObjectItem(index);
  }
}

// Escape is tested first, so it closes the window without storing the edits even if Enter or a
// click would also apply. With no current grafcet, OK just closes.
void Ok() {
  if (GetKeyCode() == KeyEscape) {
    CloseCurrentForm();
    return;
  }
  if (!ObjectClicked() && GetKeyCode() != KeyEnter) return;
  if (CurrentGrafcet) {
    std::vector<std::string>& uses = CurrentGrafcet->Grid().UsesList;
    // The list is replaced as a whole, so units deleted from the box drop out and the order
    // becomes that of the box. Names go back to the ANSI form they were read from.
    uses.clear();
    for (const std::u16string& name : ListItems(Used)) uses.push_back(platform::wideToAnsi(name));
  }
  CloseCurrentForm();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitKpuInUseForm() {
  RegisterRunComponents();
  // A failed load returns before the task is registered or a handler bound.
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind(Available, AvailableList);
  Bind(Used, UsedList);
  Bind("Button1", Ok);
  return true;
}

void FreeKpuInUseForm() {
  // The pointer is cleared after the delete so that KpuInUseForm returns null rather than a freed
  // form, and both lists are emptied so that a later InitKpuInUseForm does not add to old
  // bindings.
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
}

HmiForm* KpuInUseForm() { return form; }
