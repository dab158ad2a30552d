// The projects window EPROJET: the project list, creating, selecting, renaming and deleting projects,
// and the selected project's description.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "ide/projects/projectforms.h"
#include "ide/projects/projectlist.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/components/richedit.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/mnemonics.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "EPROJET";
constexpr int16_t KeyDelete = 46, KeyEscape = 27;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

std::vector<std::string> names, folders;  // the project list as last read
bool refreshList = false;
std::string selectedName;     // the list's selected item, every cycle
std::string describedName;    // the selection whose description the editor shows
std::string describedFile;    // its description file; empty when it had none
std::string shownName;        // what Edit2 shows
bool nameShown = false;
bool edit2HadFocus = false;
bool chosen = false;  // this showing ended with the button on a valid project

std::u16string Wide(const std::string& utf8) { return platform::utf8ToWide(utf8); }
std::string Utf8(const std::u16string& wide) { return platform::wideToUtf8(wide); }
std::string Tr(const char* french) { return Utf8(Translate(Wide(french))); }

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(platform::resolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderOf(const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty() && names[i] == name) return folders[i];
  return {};
}

// A warning whose text ends with a file or folder name: the fixed parts are translated, the whole
// box is shown untranslated.
void WarnWithName(const char* caption, const char* text, const std::string& name) {
  std::string shownCaption = Tr(caption), shownText = Tr(text) + name;
  bool saved = TranslationOn;
  TranslationOn = false;
  ShowWarning(shownCaption, shownText);
  TranslationOn = saved;
}

// ListBox1: the projects, the current one marked and selected; double click makes the selection
// current, the Delete key deletes it after a Yes.
void ProjectList() {
  if (FirstPassFlag) {
    ReadProjectList(names, folders);
    DropVanishedProjects();
  }
  if (FirstPassFlag || refreshList) {
    refreshList = false;
    ClearObjectItems();
    ReadProjectList(names, folders);
    int current = -1, index = 0;
    for (const std::string& name : names) {
      if (name.empty()) continue;
      bool isCurrent = name == ProjectName;
      AddObjectItem(Wide((isCurrent ? "KPCURRENTFOLDER" : "KPCLOSEDFOLDER") + std::string(1, '\1') + name + '\1'));
      if (isCurrent) current = index;
      ++index;
    }
    SetObjectItemIndex(current);
  }
  selectedName = Utf8(GetSelectedItemText());
  if (ObjectDoubleClicked() && !selectedName.empty()) {
    SetCurrentProject(selectedName);
    refreshList = true;
  }
  if (GetKeyCode() == KeyDelete && ObjectHasFocus() && !selectedName.empty()) {
    // Only a Yes deletes: closing the box or any other answer keeps the project.
    if (AskYesNo("Effacement Complet d'un Projet", "Confirmez l'effacement !") != AnswerYes) return;
    std::string folder = FolderOf(selectedName);
    if (DeleteProject(selectedName) == DeleteOutcome::Refused)
      WarnWithName("Effacement Complet d'un Projet", "Effacement refusé pour la Directorie : ", folder);
    refreshList = true;
  }
}

// Window1: when the selection moves, the description shown is saved, then the new project's shown.
void Description() {
  auto* rich = dynamic_cast<RichEdit*>(GetRunObject());
  if (!rich) return;
  if (rich->ControlPending()) rich->Run();
  TSRichEdit* editor = rich->Control();
  if (!editor || selectedName == describedName) return;

  // A project that had no description gets one as soon as the selection leaves it.
  bool modified = editor->document()->isModified();
  if (describedFile.empty() && !describedName.empty()) {
    std::string folder = FolderOf(describedName);
    if (FolderExists(folder)) editor->SaveFile(QString::fromStdString(platform::resolvePath(folder + "/Description.rtf")));
  } else if (!describedFile.empty() && modified) {
    editor->SaveFile(QString::fromStdString(describedFile));
  }

  describedName = selectedName;
  describedFile.clear();
  std::string folder = FolderOf(selectedName);
  if (!folder.empty())
    for (const char* name : {"/Description.txt", "/Description.rtf"})
      if (FileExists(folder + name)) {
        describedFile = platform::resolvePath(folder + name);
        break;
      }
  editor->clear();
  if (!describedFile.empty()) editor->LoadFile(QString::fromStdString(describedFile));
  editor->document()->setModified(false);
}

// Edit2: the current project's name; Enter or leaving the field renames the project.
void CurrentName() {
  if (!nameShown || shownName != ProjectName) {
    nameShown = true;
    shownName = ProjectName;
    SetObjectText(Wide(ProjectName));
  }
  bool hasFocus = ObjectHasFocus();
  bool leaving = edit2HadFocus && !hasFocus;
  edit2HadFocus = hasFocus;
  if (!EnterPressedInObject() && !leaving) return;
  std::string text = TrimBlanks(Utf8(GetObjectText()));
  if (text.empty() || text == ProjectName) return;
  switch (RenameProject(text)) {
    case RenameOutcome::Renamed:
      refreshList = true;
      break;
    case RenameOutcome::NameTaken:
      WarnWithName("Projet En Cours", "Un projet porte déjà le nom : ", text);
      [[fallthrough]];
    case RenameOutcome::NoCurrentProject:
      nameShown = false;  // the field shows the name the project kept
      break;
  }
}

// Edit4: the current folder, read-only.
void CurrentFolder() {
  if (FirstPassFlag) SetObjectReadOnly(true);
  if (GetObjectText() != Wide(ProjectFolder)) SetObjectText(Wide(ProjectFolder));
}

// Edit3: the new project's folder, chosen with Button1 only.
void NewFolder() {
  if (!FirstPassFlag) return;
  ClearObjectText();
  SetObjectReadOnly(true);
}

void ChooseFolder() {
  if (!ObjectClicked()) return;
  if (!SelectFormObject("Edit3")) return;
  QString folder = QString::fromStdU16String(GetObjectText());
  if (PromptFolder(QString::fromStdU16String(Translate(u"Selection Répertoire")), folder, true))
    SetObjectText(folder.toStdU16String());
}

void CreateProject() {
  if (FirstPassFlag) SetObjectHint(u"Créer le nouveau projet");
  if (!ObjectClicked()) return;
  if (!SelectFormObject("Edit1")) return;
  std::string name = TrimBlanks(Utf8(GetObjectText()));
  if (name.empty()) {
    name = "NewProj";
    SetObjectText(Wide(name));
  }
  if (!SelectFormObject("Edit3")) return;
  std::string folder = TrimBlanks(Utf8(GetObjectText()));
  switch (AddProject(name, folder)) {
    case AddOutcome::Added:
      refreshList = true;
      break;
    case AddOutcome::NoFolder:
      ShowWarning("Créer le nouveau projet", "Vous devez désigner une directorie et un nom de projet ");
      break;
    case AddOutcome::NameTaken:
      WarnWithName("Créer le nouveau projet", "Un projet porte déjà le nom : ", name);
      break;
    case AddOutcome::FolderAssigned:
      WarnWithName("Directorie déjà assignée à un Projet", "Un nom de projet est déjà assigné à la Directorie : ",
                   folder);
      break;
    case AddOutcome::CannotCreate:
      WarnWithName("Erreur de Création de Directorie", "Impossible de Créer ", folder);
      break;
  }
}

// Button2: closes on a valid current project; Escape closes in any case.
void Validate() {
  if (FirstPassFlag) chosen = false;
  if (GetKeyCode() == KeyEscape) {
    CloseCurrentForm();
    return;
  }
  if (!ObjectClicked()) return;
  bool valid = !ProjectFolder.empty() && !ProjectName.empty() && FolderExists(ProjectFolder);
  if (!valid)
    ShowWarning("Projet en Cours Non Valide", "Vous devez désigner une directorie et un nom de projet ");
  BeginWaitCursor();
  LoadMnemonics();
  RebuildGlobalVarLists();
  EndWaitCursor();
  if (!valid) return;
  chosen = true;
  CloseCurrentForm();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitProjectsForm() {
  RegisterRunComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("ListBox1", ProjectList);
  Bind("Window1", Description);
  Bind("Edit2", CurrentName);
  Bind("Edit4", CurrentFolder);
  Bind("Edit3", NewFolder);
  Bind("Button1", ChooseFolder);
  Bind("Button3", CreateProject);
  Bind("Button2", Validate);
  return true;
}

void FreeProjectsForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  names.clear();
  folders.clear();
  refreshList = nameShown = edit2HadFocus = chosen = false;
  selectedName.clear();
  describedName.clear();
  describedFile.clear();
  shownName.clear();
}

HmiForm* ProjectsForm() { return form; }

bool ProjectChosen() { return chosen; }
