// The unit properties PROPKPU: the name, file size, data size, code size and compile time of the unit
// the project tree chose, on the page "Général".
#include <sys/stat.h>

#include <QTabWidget>
#include <string>

#include "pascal/kpu/kpufile.h"
#include "ide/unittools/kputime.h"
#include "ide/unittools/unittoolforms.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tools/shared/pagecontrol.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/components/runcomponents.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/runvisu/runvisu.h"

std::string KpuPropertiesPath;

namespace {

constexpr const char* FormName = "PROPKPU";
constexpr int16_t KeyEscape = 27;
// The objects of the page "Général", placed in the page's coordinates.
constexpr const char* PageObjects[] = {"Bmp1",   "Text1", "Shade1",  "Text2", "Text3", "Value1", "Text4",
                                       "Value2", "Text5", "Value3", "Shade2", "Text6", "Text7"};

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

struct KpuProperties {
  int64_t fileSize = 0;
  int32_t dataSize = 0, codeSize = 0;
  std::string timeText = "?????";
};
KpuProperties properties;

// The form description cannot place objects on a page of a page control: they move there once the
// control stands.
void PlaceOnPage() {
  auto* pages = dynamic_cast<PageControl*>(GetRunObject());
  if (!pages) return;
  if (pages->ControlPending) pages->Run();
  if (!pages->Control() || pages->Control()->count() == 0) return;
  QWidget* page = pages->Control()->widget(0);
  for (const char* name : PageObjects) {
    HmiObject* object = FindFormComponent(form, name);
    if (!object || object->Widget()->parentWidget() == page) continue;
    QWidget* widget = object->Widget();
    QPoint at = widget->pos();
    widget->setParent(page);
    widget->move(at);
    widget->show();
  }
}

// Reads the header of the unit file. A missing file gives zero sizes and "?????"; another format is
// reported and the values stay; a file damaged after its header gives the header's values, then its
// error is reported.
void ReadKpuProperties(const std::string& fileName) {
  struct stat st;
  if (stat(platform::resolvePath(fileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    properties = {};
    return;
  }
  KpuUnit unit;
  std::string detail;
  KpuError error = ReadKpuFile(fileName, unit, &detail);
  if (error == KpuError::Signature) {
    ShowErrorMessage("Erreur", "KPU Version Incompatible");
    return;
  }
  if (error == KpuError::None || unit.readUpTo > KpuPart::Header) {
    properties.fileSize = st.st_size;
    properties.dataSize = unit.dataSize;
    properties.codeSize = unit.headerCodeSize;
    properties.timeText = KpuTimeText(unit.compileTime);
  }
  if (error != KpuError::None) ShowErrorMessage("Erreur", detail);
}

void ShowText(const char* name, const std::string& text) {
  if (SelectFormObject(name)) SetObjectText(platform::utf8ToWide(text));
}

void ShowValue(const char* name, int64_t value) {
  if (SelectFormObject(name)) SetObjectValue(static_cast<long double>(value));
}

void Opening() {
  if (!FirstPassFlag) return;
  PlaceOnPage();
  ShowText("Text1", FileNameNoExt(KpuPropertiesPath));
  ReadKpuProperties(KpuPropertiesPath + ".Kpu");
  ShowText("Text7", properties.timeText);
  ShowValue("Value1", properties.fileSize);
  ShowValue("Value2", properties.dataSize);
  ShowValue("Value3", properties.codeSize);
}

void Close() {
  if (ObjectClicked() || GetKeyCode() == KeyEscape) CloseCurrentForm();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitKpuPropertiesForm() {
  RegisterRunComponents();
  RegisterToolComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Window1", Opening);
  Bind("Button1", Close);
  return true;
}

void FreeKpuPropertiesForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  properties = {};
}

HmiForm* KpuPropertiesForm() { return form; }
