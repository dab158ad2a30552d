// The unit browser UTIL1: the project's compiled units, and the report on the one chosen with the
// sections its three check boxes ask for.
#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "pascal/kpu/kpufile.h"
#include "ide/unittools/kpureport.h"
#include "ide/unittools/listitems.h"
#include "ide/unittools/listwidth.h"
#include "ide/unittools/unittoolforms.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/components/runcomponents.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "UTIL1";
constexpr int16_t KeyEscape = 27;
constexpr const char* Units = "ListBox1";
constexpr const char* ReportList = "ListBox2";
constexpr int ReportMargin = 20;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

KpuReportSections shown;
std::string shownPath;  // the unit last shown, without extension; empty before the first

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(platform::resolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Fills the report on P.KPU. A missing file or another format is reported and the report stays as it
// was; a damaged file shows what could be read, then the error.
void ShowKpuInternals(const std::string& path) {
  std::string file = path + ".KPU";
  if (!FileExists(file)) {
    ShowErrorMessage("Erreur", "Fichier inexistant");
    return;
  }
  KpuUnit unit;
  std::string detail;
  KpuError error = ReadKpuFile(file, unit, &detail);
  if (error == KpuError::Signature) {
    ShowErrorMessage("Erreur", "KPU Version Incompatible");
    return;
  }
  if (error == KpuError::Io) {
    ShowErrorMessage("Erreur", detail);
    return;
  }
  shownPath = path;
  if (SelectFormObject("Text3")) SetObjectText(platform::utf8ToWide(path));
  if (!SelectFormObject(ReportList)) return;
  ClearObjectItems();
  for (const std::u16string& line : KpuReportLines(unit, shown, detail)) AddObjectItem(line);
  AdjustListScrollWidth(ReportList, ReportMargin);
}

void ShowAgain() {
  if (!shownPath.empty()) ShowKpuInternals(shownPath);
}

// The names without extension of the project's compiled units, sorted.
void ListUnits() {
  std::vector<std::string> files;
  ListFiles(files, ProjectFolder + "/*.KPU");
  std::vector<QString> names;
  for (const std::string& file : files) names.push_back(QString::fromStdString(FileNameNoExt(file)));
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  ClearObjectItems();
  for (const QString& name : names) AddObjectItem(name.toStdU16String());
  AdjustListScrollWidth(Units);
}

void UnitList() {
  if (FirstPassFlag) ListUnits();
  if (!SelectFormObject(Units)) return;
  std::u16string selected = GetSelectedItemText();
  DragSelectedItem();
  if (ObjectDoubleClicked() && !selected.empty()) ShowKpuInternals(ProjectFolder + "/" + platform::wideToUtf8(selected));
}

void Report() {
  if (ObjectDropped()) {
    std::u16string name = GetDragData();
    if (!name.empty() && SelectFormObject(Units) && ObjectHasItem(name))
      ShowKpuInternals(ProjectFolder + "/" + platform::wideToUtf8(name));
  } else if (ObjectDoubleClicked()) {
    ShowAgain();
  }
}

// A check box ticked or cleared changes its section and shows the last unit again.
void SectionSwitch(bool KpuReportSections::*section) {
  if (FirstPassFlag) {
    CheckObject();
    shown.*section = true;
    return;
  }
  bool checked = IsObjectChecked();
  if (checked == shown.*section) return;
  shown.*section = checked;
  ShowAgain();
}

void Closing() {
  if (GetKeyCode() == KeyEscape) CloseCurrentForm();
}

void Bind(const char* name, std::function<void()> handler) {
  BindObjectEvent(objects, handlers, form, name, std::move(handler), EventAlways);
}

}  // namespace

bool InitKpuBrowserForm() {
  RegisterRunComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind(Units, UnitList);
  Bind(ReportList, Report);
  Bind("Switch1", [] { SectionSwitch(&KpuReportSections::types); });
  Bind("Switch2", [] { SectionSwitch(&KpuReportSections::variables); });
  Bind("Switch3", [] { SectionSwitch(&KpuReportSections::routines); });
  Bind("Text1", Closing);
  return true;
}

void FreeKpuBrowserForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  shown = {};
  shownPath.clear();
}

HmiForm* KpuBrowserForm() { return form; }
