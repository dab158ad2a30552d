// The variable list VARLISTE: the compiled global variables on the pages "Bits", "Mots", "Reals" and
// "Chaines", each name draggable into an editor; its popup menu creates variables with POSSIBLEVAR.
#include <QTabWidget>

#include "ide/varedit/varedit.h"
#include "platform/codepage.h"
#include "tools/shared/mpopup.h"
#include "tools/shared/pagecontrol.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/loadform.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/newvar.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "VARLISTE";
constexpr int CmdNewVariable = 800;
// The list box of each page, in page order, with its pick list.
const struct {
  const char* name;
  const NameList* names;
} Lists[] = {{"ListBox1", &GlobalBoolNames},
             {"ListBox2", &GlobalIntNames},
             {"ListBox3", &GlobalRealNames},
             {"ListBox4", &GlobalStringNames}};

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
bool refill = false;  // a creation dialog closed: the lists refill in the next pass
uint32_t listedVersion = 0;  // the version of the pick lists the lists show

// The form description cannot place objects on a page of a page control: each list box moves onto its
// page once the control stands.
void PlaceOnPages() {
  auto* pages = dynamic_cast<PageControl*>(GetRunObject());
  if (!pages) return;
  if (pages->ControlPending) pages->Run();
  if (!pages->Control()) return;
  for (int i = 0; i < 4 && i < pages->Control()->count(); ++i) {
    HmiObject* object = FindFormComponent(form, Lists[i].name);
    QWidget* page = pages->Control()->widget(i);
    if (!object || object->Widget()->parentWidget() == page) continue;
    QWidget* widget = object->Widget();
    const QPoint at = widget->pos();
    widget->setParent(page);
    widget->move(at);
    widget->show();
  }
}

void PagesHandler() {
  if (FirstPassFlag) PlaceOnPages();
}

void ListHandler(int index) {
  if (FirstPassFlag || refill) FillListFromStrings(Lists[index].names->Names());
  if (index == 3) refill = false;
  StartObjectDrag(GetSelectedItemText());
}

// While the window shows, its lists follow every rebuild of the pick lists (a driver's save that
// declared its globals, a compile of the globals), also while another window is the active one and
// this dialog's handlers wait.
void FollowPickLists() {
  if (!form->isVisible() || listedVersion == GlobalVarListsVersion) return;
  listedVersion = GlobalVarListsVersion;
  WithFormCurrent(form, [] {
    for (const auto& list : Lists)
      if (SelectFormObject(list.name)) FillListFromStrings(list.names->Names());
  });
}

// Bmp1: the popup menu.
void PopupHandler() {
  auto* popup = dynamic_cast<MPopup*>(GetRunObject());
  if (popup && popup->Pending) popup->Run();
  if (MenuCommandId != CmdNewVariable) return;
  MenuCommandId = 0;
  NewVarName.clear();  // no name proposed: the dialog opens empty
  ShowFormModal("PossibleVar");
  refill = true;
}

void Bind(const char* name, std::function<void()> handler) {
  BindObjectEvent(objects, handlers, form, name, std::move(handler), EventAlways);
}

}  // namespace

void FillListFromStrings(const std::vector<std::string>& names) {
  ClearObjectItems();
  for (const std::string& name : names) AddObjectItem(platform::utf8ToWide(name));
}

bool InitVariableListForm() {
  RegisterToolComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(
      FormName, objects,
      [] {
        FollowPickLists();
        FormTaskPass(form, objects);
      },
      form);
  Bind("Window1", PagesHandler);
  for (int i = 0; i < 4; ++i) Bind(Lists[i].name, [i] { ListHandler(i); });
  Bind("Bmp1", PopupHandler);
  return true;
}

void FreeVariableListForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  refill = false;
  listedVersion = 0;
}

HmiForm* VariableListForm() { return form; }
