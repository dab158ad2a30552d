/*
 * Runs the window that turns a project into a stand-alone executable. InitExeBuilder loads the
 * form hidden, binds the handlers to its objects by name and runs one pass; after that the form's
 * task calls them, and they look at FirstPassFlag, ClosingPassFlag or ObjectClicked to see what is
 * due. They share the executable's name, the icon's path and the status text through the variables
 * below. Build gathers the name and the unit lists into a request, and its outcome comes back as
 * the status text.
 */
#include "ide/builder/exebuilderform.h"

#include <sys/stat.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "ide/builder/exebuild.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/components/runcomponents.h"
#include "unit32/components/sprogressb.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/textlines.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "CREEREXE";
constexpr const char* ExtraList = "ListBox1";
constexpr const char* Progress = "Window2";
constexpr int16_t KeyDelete = 46;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

std::string ExeName = "Engine.exe";
std::string IconPath;
std::string IconShown;  // the icon the preview was last made from
std::string BuilderStatus;

std::string InProject(const char* name) { return ProjectFolder + "/" + name; }

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(platform::resolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  ReadFileLines(platform::resolvePath(path), lines);
  return lines;
}

// Reads the list box line by line. This makes the list the selected object, so a caller must be
// done with its own object first.
std::vector<std::string> ExtraFiles() {
  std::vector<std::string> files;
  if (!SelectFormObject(ExtraList)) return files;
  for (int i = 0; i < GetObjectItemCount(); ++i) files.push_back(platform::wideToUtf8(GetObjectItemText(i)));
  return files;
}

// Selects the bar anew at each call, since ExtraFiles and others change the selected object; null
// when the form has no such object or it is of another class.
SProgressB* ProgressBar() { return SelectFormObject(Progress) ? dynamic_cast<SProgressB*>(GetRunObject()) : nullptr; }

void Build() {
  BeginWaitCursor();
  ExeBuildRequest request;
  request.ProgramFolder = ProgramFolder;
  request.ProjectFolder = ProjectFolder;
  request.ModulesFolder = ModulesFolder;
  request.ExeName = ExeName;
  request.Units = BuilderUnitList;
  request.ExtraFiles = ExtraFiles();
  // The callbacks refer to this local, so they may run only while Build does. With three different
  // units the maximum is 3 and the steps set positions 1, 2 and 3; the lower bound of 1 keeps a
  // range when there is nothing to append.
  int position = 0;
  request.ProgressMaximum = [&](int maximum) {
    if (SProgressB* bar = ProgressBar()) bar->SetMax(std::max(1, maximum)), bar->SetPosition(0);
  };
  request.ProgressStep = [&] {
    if (SProgressB* bar = ProgressBar()) bar->SetPosition(++position);
  };
  ExeBuildOutcome outcome = BuildExecutable(request);
  BuilderStatus = outcome.Status;
  EndWaitCursor();
  if (!outcome.IconError.empty())
    PromptMessage("Error", QString::fromStdString(outcome.IconError), MessageBoxOk | MessageBoxStop);
}

// At opening the field takes the first line of Exename.cfg, or keeps the last name when there is
// none. On every pass its text then goes into ExeName, which Build sends.
void NameField() {
  if (FirstPassFlag) {
    const std::vector<std::string> lines = Lines(InProject("Exename.cfg"));
    if (!lines.empty()) ExeName = lines.front();
    SetObjectText(platform::utf8ToWide(ExeName));
  }
  ExeName = platform::wideToUtf8(GetObjectText());
}

void CompileButton() {
  if (FirstPassFlag) SetObjectHint(u"Créer l'exécutable");
  if (ObjectClicked()) Build();
}

// The chosen .ICO becomes the project's Picture.ico.
void IconButton() {
  if (!ObjectClicked()) return;
  std::string path = IconPath.empty() ? InProject("*.ICO") : IconPath;
  // The length is tested first because a path shorter than 4 would wrap the start given to substr,
  // which then throws.
  if (SelectOpenFile(path, u"Icons ", "*.ICO", u"Choix Icone") && path.size() > 4 &&
      AnsiUpperCase(path.substr(path.size() - 4)) == ".ICO") {
    const std::string target = InProject("Picture.ico");
    // Picking Picture.ico itself copies nothing, as source and target would be one file.
    if (platform::resolvePath(path) != platform::resolvePath(target) && !CopyFiles(path, target))
      ReportFileError("Error OpenFile ", target);
    IconPath = target;
    // A second choice gives the same target path, so without this IconPreview would find IconPath
    // equal to IconShown and keep the old picture.
    IconShown.clear();
  }
  BuilderStatus.clear();
}

// The preview shows picture.bmp, made again from the icon whenever the icon changed.
void IconPreview() {
  if (FirstPassFlag) {
    if (IsFile(InProject("picture.bmp"))) SetFigureText(platform::utf8ToWide(InProject("picture.bmp")));
    if (IsFile(InProject("Picture.ico"))) IconPath = InProject("Picture.ico");
    return;
  }
  if (IconPath == IconShown || !IsFile(IconPath)) return;
  // Noted before the icon is read, so an unreadable one is tried once and not on each pass.
  IconShown = IconPath;
  QImage icon(QString::fromStdString(platform::resolvePath(IconPath)));
  if (icon.isNull()) return;
  QImage bitmap(icon.size(), QImage::Format_RGB32);
  // RGB32 has no transparency: the white ground shows where the icon is transparent.
  bitmap.fill(Qt::white);
  QPainter(&bitmap).drawImage(0, 0, icon);
  if (!bitmap.save(QString::fromStdString(InProject("picture.bmp")), "BMP")) return;
  // When picture.bmp is already shown its path does not change; emptying the text first makes the
  // second call a change.
  SetFigureText(u"");
  SetFigureText(platform::utf8ToWide(InProject("picture.bmp")));
}

void AddButton() {
  if (!ObjectClicked()) return;
  std::string path = InProject("*.KPU");
  if (SelectOpenFile(path, u"KPU Files", "*.KPU", u"Add a KPU File") && SelectFormObject(ExtraList))
    AddObjectItem(platform::utf8ToWide(path));
}

// Kept in __SupKPU: read when the window opens (the files still there), written when it closes, by
// itself or at the program's end while it is open. The closing pass of a window that is not open (the
// program's end) writes nothing, and an empty list makes no file where there was none.
void ExtraListHandler() {
  if (FirstPassFlag) {
    ClearObjectItems();
    for (const std::string& path : Lines(InProject("__SupKPU")))
      if (!path.empty() && IsFile(path)) AddObjectItem(platform::utf8ToWide(path));
    return;
  }
  if (ClosingPassFlag) {
    const std::vector<std::string> files = ExtraFiles();
    // After the last line was deleted, an existing __SupKPU is still rewritten, as an empty file;
    // otherwise the removed units would be back at the next opening.
    if (!form->isVisible() || (files.empty() && !IsFile(InProject("__SupKPU")))) return;
    std::string text;
    for (const std::string& path : files) text += path + "\r\n";
    if (!WriteWholeFile(InProject("__SupKPU"), text)) ReportFileError("Error OpenFile ", InProject("__SupKPU"));
    return;
  }
  if (GetKeyCode() == KeyDelete && ObjectHasFocus() && GetObjectItemIndex() >= 0) DeleteObjectItem(GetObjectItemIndex());
}

void StatusText() {
  if (FirstPassFlag) BuilderStatus.clear();
  SetFigureText(platform::utf8ToWide(BuilderStatus));
}

void ProgressHandler() {
  if (FirstPassFlag)
    if (auto* bar = dynamic_cast<SProgressB*>(GetRunObject())) bar->SetPosition(0);
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitExeBuilder() {
  RegisterRunComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Edit1", NameField);
  Bind("Button1", CompileButton);
  Bind("Bmp1", IconPreview);
  Bind("Button2", IconButton);
  Bind(ExtraList, ExtraListHandler);
  Bind("Button3", AddButton);
  Bind(Progress, ProgressHandler);
  Bind("Text3", StatusText);
  // Comes after the bindings, so that this pass finds the handlers in place.
  HiddenFormPass(form, objects);
  return true;
}

void FreeExeBuilder() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  // Back to the starting values, so that a later InitExeBuilder does not inherit the name, icon or
  // status of this window.
  ExeName = "Engine.exe";
  IconPath.clear();
  IconShown.clear();
  BuilderStatus.clear();
}

HmiForm* ExeBuilderForm() { return form; }

const std::string& ExeBuilderStatus() { return BuilderStatus; }
