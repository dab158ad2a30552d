/*
 * Carries out the tree's commands on one node at a time. The node's kind decides whether a command
 * applies and which folder holds its files; its name becomes a mask that covers the files of that
 * name with any extension. After the file operation a command either edits the node in place or
 * sets ProjectTreeChanged to ask for a rebuild, and some do both. CopyNode and PasteNode
 * communicate through CopiedProgram, and the copy, paste and cut request flags are cleared here by
 * the commands that serve them.
 */
#include "ide/tree/treecommands.h"

#include <sys/stat.h>

#include <QString>
#include <vector>

#include "editors/ladder/view/ladderview.h"
#include "ide/tree/editorslots.h"
#include "ide/tree/projecttree.h"
#include "ide/tree/treenames.h"
#include "ide/tree/treeselection.h"
#include "ide/unittools/unittoolforms.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tools/shared/outlineview.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/formops.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projecttext.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/systemapi.h"

// Keeps the kind and name of the copied node, not the files' contents: a paste reads the files as
// they are at that moment.
TreeClipboard CopiedProgram;

namespace {

constexpr const char* CopyPrefix = "Copy_";

// Messages built from names are shown with the dictionary switched off; their fixed parts are
// translated here. The switch is on again whichever way the command ends.
struct TranslationOff {
  // The destructor sets the switch to true instead of restoring an earlier value, so two of these
  // must not be nested: the inner one would end the effect of the outer.
  TranslationOff() { TranslationOn = false; }
  ~TranslationOff() { TranslationOn = true; }
};

// TranslateAlways is used because callers run with TranslationOn false.
std::string Tr(const char* text) { return platform::wideToUtf8(TranslateAlways(platform::utf8ToWide(text))); }

// Accepts regular files only; a directory of that name counts as absent.
bool FileExists(const std::string& path) {
  struct stat st;
  return stat(platform::resolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Group headings have kind NodeNone and Variables is a fixed entry, so neither can be copied,
// pasted onto, renamed or deleted.
bool IsFileNode(const TreeNode& node) { return node.kind != NodeNone && node.kind != NodeVariables; }

// The windows of the environment that the tree opens; one that this program does not have yet opens
// nothing (no program of that name is started in its place).
void ShowWindow(const char* name, bool modal = false) {
  if (!FindFormByName(name)) return;
  modal ? ShowFormModal(name) : ShowFormByName(name);
}

// The files of the name in the folder (names only), any extension.
std::vector<std::string> FilesOf(const std::string& folder, const std::string& name) {
  // NameMask gives an empty mask for names that are not plain, such as M* or a/b; the list then
  // stays empty.
  std::vector<std::string> files;
  std::string mask = NameMask(folder, name);
  if (!mask.empty()) ListFiles(files, mask);
  return files;
}

// Whether every file of the old name can take the new one: no other file has the name it would take.
bool TargetsFree(const std::string& folder, const std::string& from, const std::string& to) {
  for (const std::string& file : FilesOf(folder, from)) {
    // Keeps everything from the first dot on: renaming MAIN to Vanne turns Main.Bak into
    // Vanne.Bak. A file without a dot gets the bare new name.
    std::string target = folder + "/" + to + file.substr(file.find('.') == std::string::npos ? file.size() : file.find('.'));
    // When only the case of the name changes, the target may be the very file being renamed, which
    // is no conflict.
    if (FileExists(target) && !platform::sameFile(folder + "/" + file, target)) return false;
  }
  return true;
}

}  // namespace

void OpenNode(const TreeNode& node) {
  const std::string& folder = KindFolder(node.kind);
  switch (node.kind) {
    case NodeLadder: OpenLadderFile(folder + "/" + node.name + ".Lad"); break;
    case NodeGrafcet: OpenGrafcetFile(folder + "/" + node.name + ".Gr7"); break;
    case NodeModule:
      // A module listed only through its .IMf file, with no .Mf beside it, opens nothing.
      if (!FileExists(folder + "/" + node.name + ".Mf")) break;
      CurrentModuleName = node.name;
      ShowWindow("EMF");
      if (LadderWindowActive && CurrentLadder) CurrentLadder->ResetTool();  // the arrow again
      break;
    case NodeProgram:
    case NodeLibrary: OpenProgramWindow(folder + "/" + node.name); break;
    case NodeVariables:
      // Without a variables file ModVar comes up modally first; EditVars is requested in both
      // cases.
      if (!FileExists(ProjectFolder + "/MVarglob.PAS")) ShowWindow("ModVar", true);
      ShowWindow("EditVars");
      break;
    default: break;
  }
}

// Backups are looked up in the project folder, and only ladders and grafcets have one to open;
// other kinds do nothing.
void OpenBackup(const TreeNode& node) {
  std::string backup = ProjectFolder + "/" + node.name + ".Bak";
  if (node.kind == NodeLadder) OpenLadderFile(backup);
  else if (node.kind == NodeGrafcet) OpenGrafcetFile(backup);
}

void CopyNode(const TreeNode& node) {
  // Cleared before the check, so a request on a node that cannot be copied is used up as well.
  CopyRequest = false;
  if (!IsFileNode(node)) return;
  CopiedProgram = {node.kind, node.name, true};
}

void PasteNode(const TreeNode& node) {
  PasteRequest = false;
  // Equal kinds also mean one folder, so the source and target masks below can share it.
  if (!CopiedProgram.full || CopiedProgram.kind != node.kind || !IsFileNode(node)) return;
  const std::string& folder = KindFolder(node.kind);
  std::string copy = CopyPrefix + CopiedProgram.name;
  std::string from = NameMask(folder, CopiedProgram.name);
  // With MAIN copied, Main.Lad and Main.Bak become Copy_MAIN.Lad and Copy_MAIN.Bak. If the copying
  // fails, the command leaves before touching the tree or the clipboard, and the paste can be
  // tried again.
  if (from.empty() || !CopyFiles(from, NameMask(folder, copy))) return;
  // The node is inserted directly, at the selected node's position, without asking for a rebuild.
  node.tree->SetNodeImage(node.tree->InsertNode(node.position, platform::utf8ToWide(copy)), FileNodeImage);
  CopiedProgram = TreeClipboard();
}

void RenameNode(const TreeNode& node) {
  if (!IsFileNode(node)) return;
  TranslationOff off;
  QString answer = QString::fromStdString(node.name);
  if (!PromptInput(QString::fromStdString(Tr("Renommer ") + node.name), QString::fromStdString(Tr("Nouveau Nom")), answer))
    answer = QString::fromStdString(node.name);  // the input box gives its default back on Cancel
  // Cuts at the first dot, then trims: " Moteur.lad " gives "Moteur". Blanks alone, or an answer
  // starting with a dot, give an empty name and end the command.
  std::string name = TrimBlanks(answer.toStdString().substr(0, answer.toStdString().find('.')));
  if (name.empty()) return;
  // The comparison is exact, so a name that differs only in case goes on as a real rename. Cancel
  // ends up here too, with the old name.
  if (name == node.name) {
    ProjectTreeChanged = true;
    return;
  }
  // The name becomes a unit's name.
  if (!IsUnitIdentifier(name)) {
    ShowWarning(Tr("Erreur"), name + " : " + Tr("nom non valide (une lettre ou _, puis lettres, chiffres ou _, pas un mot réservé)"));
    return;
  }
  const std::string& folder = KindFolder(node.kind);
  // Only library programs and modules get a warning for an existing file. For the other kinds a
  // conflict is left to TargetsFree, which refuses without a message.
  const char* checked = node.kind == NodeLibrary ? ".Pas" : node.kind == NodeModule ? ".MF" : nullptr;
  if (checked && FileExists(folder + "/" + name + checked)) {
    ShowWarning(Tr("Erreur"), name + " " + Tr("Fichier existant"));
    return;
  }
  // All targets are checked before the first file is renamed; otherwise a conflict on one
  // extension could leave a name's files split between the old and new names.
  if (TargetsFree(folder, node.name, name) && RenameFiles(NameMask(folder, node.name), name + ".*")) {
    node.tree->SetNodeText(node.position, platform::utf8ToWide(name));
    FollowRenamedFiles(folder, node.name, name);
  }
  ProjectTreeChanged = true;
}

void DeleteNode(const TreeNode& node) {
  CutRequest = false;
  if (!IsFileNode(node) || node.tree->HasChildren(node.position)) return;
  {
    // The block ends the object's life right after the question, so translation is on again while
    // the files and the node are removed.
    TranslationOff off;
    if (AskYesNo(Tr("Effacement Fichier"), Tr("Confirmez l'effacement de ") + node.name + Tr(" ?")) != AnswerYes) return;
  }
  std::string mask = NameMask(KindFolder(node.kind), node.name);
  if (!mask.empty()) DeleteFiles(mask);
  node.tree->DeleteNode(node.position);
  // MVARGLOB is the global variables' unit, so the lists built from it must be renewed once its
  // files are gone.
  if (AnsiUpperCase(node.name) == "MVARGLOB") RebuildGlobalVarLists();
}

void MoveNodeToLibrary(const TreeNode& node) {
  if (node.kind == NodeProgram && AnsiUpperCase(node.name) != "MVARGLOB") {
    TranslationOff off;
    if (AskYesNo(Tr("Transférer ce Fichier programme en librairie générale (répertoire Modules)"),
                 Tr("Confirmez le transfert ? ")) == AnswerYes) {
      // The node shows the name in capitals: each file arrives under its own name.
      std::string mask = NameMask(ProjectFolder, node.name);
      // The originals are deleted only after the copying has succeeded and if the project has the
      // .Pas file itself; otherwise files and node stay.
      if (!mask.empty() && CopyFiles(mask, ModulesFolder + "/*.*") &&
          FileExists(ProjectFolder + "/" + node.name + ".Pas")) {
        DeleteFiles(mask);
        node.tree->DeleteNode(node.position);
      }
    }
  }
  // Cleared on every path, including a refused kind and the answer No.
  CutRequest = false;
  ProjectTreeChanged = true;
}

void ImportFiles(const TreeNode& node) {
  const std::string* target = nullptr;
  // Headings have no kind of their own, so the two that accept an import are recognised by their
  // title. Any other node leaves target null, and no file box opens.
  if (node.kind == NodeProgram || (node.kind == NodeNone && platform::utf8ToWide(node.name) == GroupTitle(NodeProgram)))
    target = &ProjectFolder;
  else if (node.kind == NodeLibrary || (node.kind == NodeNone && platform::utf8ToWide(node.name) == GroupTitle(NodeLibrary)))
    target = &ModulesFolder;
  std::string path = "*.pas", folder, name;
  // The path goes in as a mask and comes back as the chosen file. It is then split at the name's
  // first dot: /src/x/Unit1.old.pas gives the folder /src/x and the name Unit1. A cancelled box or
  // a name with a wildcard copies nothing.
  if (target && SelectOpenFile(path, u"Fichiers Pascal", "*.pas", u"Import Fichiers") &&
      SplitImportPath(path, folder, name))
    CopyFiles(NameMask(folder, name), *target + "/*.*");  // each file under its own name
  ProjectTreeChanged = true;
}

void ShowNodeProperties(const TreeNode& node) {
  // The path is set before the window is requested, and stays set even when no such window exists.
  if (node.kind == NodeVariables) KpuPropertiesPath = ProjectFolder + "/MVarglob";
  else KpuPropertiesPath = KindFolder(node.kind) + "/" + node.name;
  ShowWindow("PropKpu", true);
}
