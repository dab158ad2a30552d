#include "ide/tree/treehandler.h"

#include <algorithm>
#include <vector>

#include "editors/ladder/view/ladderview.h"
#include "ide/projects/projectdescription.h"
#include "ide/tree/projecttree.h"
#include "ide/tree/treecommands.h"
#include "ide/tree/treeselection.h"
#include "pascal/modparams/modparams.h"
#include "platform/codepage.h"
#include "tools/shared/mpopup.h"
#include "tools/shared/sout.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projecttext.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

namespace {

// Popup menu commands.
enum : int {
  CmdOpen = 400, CmdCopy = 402, CmdPaste = 403, CmdRename = 405, CmdDelete = 406, CmdProperties = 407,
  CmdOpenBackup = 408, CmdRefresh = 409, CmdImport = 410, CmdToLibrary = 411,
};
// Virtual-key codes.
constexpr int KeyC = 67, KeyV = 86, KeyDelete = 46, KeyF1 = 112, KeyF5 = 116;
constexpr int ModuleBlockTool = 6;
constexpr uint32_t TransparentWhite = 0x00FFFFFF;

bool rebuildRequested = false;
bool shownOnce = false;
std::string shownFolder;

OutlineView* TreeView() {
  auto* outline = dynamic_cast<Sout*>(GetRunObject());
  if (!outline) return nullptr;
  if (outline->ControlPending) outline->Run();  // the control exists from the first pass on
  return outline->View();
}

TreeNode Selection(OutlineView* tree) {
  TreeNode node;
  node.tree = tree;
  node.position = tree->SelectedPosition();
  node.kind = ClassifyNode(*tree, node.position, node.name);
  SelectedNodeKind = node.kind;
  SelectedNodeName = node.name;
  return node;
}

// The block tool armed from the tree shows on the tool bar: its module button pressed alone in its
// group, as a click on it leaves it (the tool bar ends a tool when no button of its group is pressed).
void PressModuleButton() {
  HmiObject* tree = CurrentObject;
  if (SelectFormObject("Button22")) PressAloneInGroup();
  CurrentObject = tree;
}

// The caption names the product, the project and its folder.
void ShowProjectCaption() {
  TranslationOn = false;
  SetFormCaption(platform::utf8ToWide(ProductName + " [" + ProjectName + "] - (" + ProjectFolder + ")"));
  TranslationOn = true;
}

// The titles of the groups shown open.
std::vector<QString> OpenGroups(const OutlineView& tree) {
  std::vector<QString> titles;
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (tree.topLevelItem(i)->isExpanded()) titles.push_back(tree.topLevelItem(i)->text(0));
  return titles;
}

void OpenAgain(OutlineView& tree, const std::vector<QString>& titles) {
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (std::find(titles.begin(), titles.end(), tree.topLevelItem(i)->text(0)) != titles.end())
      tree.topLevelItem(i)->setExpanded(true);
}

// Rebuilds the tree on the first pass, on request, or when the project folder changed since it was
// last shown. After a requested rebuild the groups open before are open again and the node selected
// before is selected again, under its new name after a rename; one that is gone leaves the selection
// at its position.
void Rebuild(OutlineView* tree) {
  if (shownOnce && !rebuildRequested && shownFolder == ProjectFolder) return;
  const int reselect = rebuildRequested ? Selection(tree).position : 0;
  const std::vector<QString> open = rebuildRequested ? OpenGroups(*tree) : std::vector<QString>();
  const std::u16string text = tree->NodeText(reselect);
  const std::u16string parentText = tree->NodeText(tree->ParentPosition(reselect));
  if (!FolderExists(ProjectFolder + "/Prints")) CreateFolder(ProjectFolder + "/Prints");
  rebuildRequested = false;
  shownOnce = true;
  shownFolder = ProjectFolder;
  ShowProjectCaption();
  tree->setUpdatesEnabled(false);
  tree->BracketUpdates = false;
  FillProjectTree(*tree);
  OpenAgain(*tree, open);
  tree->BracketUpdates = true;
  tree->setUpdatesEnabled(true);
  LoadProjectDescription();
  if (!reselect) return;
  const int same = FindNode(*tree, parentText, text);
  tree->SelectNode(same ? same : reselect);
}

// The popup menu and the edit state follow the selection while the tree has the focus.
void EnableItems(const TreeNode& node) {
  bool leaf = !node.tree->HasChildren(node.position);
  for (int id = CmdOpen; id <= CmdOpenBackup; ++id) SetMenuItemEnabled(id, leaf);
  SetMenuItemEnabled(CmdToLibrary, leaf && node.kind == NodeProgram && AnsiUpperCase(node.name) != "MVARGLOB");
  if (node.kind == NodeNone || node.kind == NodeVariables) {
    CanCopy = CanCut = CanPaste = false;
    for (int id = CmdOpen + 1; id <= CmdOpenBackup; ++id) SetMenuItemEnabled(id, false);
    SetMenuItemEnabled(CmdToLibrary, false);
    SetMenuItemEnabled(CmdProperties, true);
  } else {
    CanPaste = CopiedProgram.full && CopiedProgram.kind == node.kind;
    SetMenuItemEnabled(CmdPaste, CanPaste);
    CanCopy = CanCut = true;
  }
  std::u16string text = platform::utf8ToWide(node.name);
  SetMenuItemEnabled(CmdImport, node.kind == NodeProgram || node.kind == NodeLibrary ||
                                    (node.kind == NodeNone && node.position &&
                                     (text == GroupTitle(NodeProgram) || text == GroupTitle(NodeLibrary))));
}

// The commands that act on the focused tree.
void FocusedCommands(const TreeNode& node) {
  const int command = MenuCommandId, key = GetKeyCode();
  const bool ctrl = LatchedInput.ctrl;
  if (command == CmdToLibrary) MoveNodeToLibrary(node);
  if (command == CmdDelete || key == KeyDelete || CutRequest) DeleteNode(node);
  if (command == CmdRename) RenameNode(node);
  if (command == CmdCopy || (ctrl && key == KeyC) || CopyRequest) CopyNode(node);
  if (command == CmdPaste || (ctrl && key == KeyV) || PasteRequest) PasteNode(node);
  if (command == CmdProperties) ShowNodeProperties(node);
}

// Window2: the outline.
void TreeHandler() {
  if (ClosingPassFlag) return;
  OutlineView* tree = TreeView();
  if (!tree) return;
  if (ProjectTreeChanged) {
    rebuildRequested = true;
    ProjectTreeChanged = false;
  }
  if (FirstPassFlag)
    for (const char* image : TreeImageNames) tree->AddImage(image, TransparentWhite);
  if (FirstPassFlag || rebuildRequested || IsMouseOverObject()) Rebuild(tree);
  if (FirstPassFlag) return;

  TreeNode node = Selection(tree);
  const bool focused = ObjectHasFocus();
  const int command = MenuCommandId, key = GetKeyCode();
  if (focused) {
    EnableItems(node);
    FocusedCommands(node);
    node = Selection(tree);  // a command may have removed or renamed the node
  }
  if (GetObjectRight() - GetObjectLeft() < 20) SetObjectRight(GetObjectLeft() + 10);
  SetMenuItemEnabled(CmdOpenBackup, node.kind == NodeLadder || node.kind == NodeGrafcet);
  if (command == CmdOpenBackup) OpenBackup(node);
  if (command == CmdRefresh || (focused && key == KeyF5)) ProjectTreeChanged = true;
  if (command == CmdImport) ImportFiles(node);
  if (command == CmdOpen || ObjectDoubleClicked()) OpenNode(node);

  const bool pressed = CurrentObject->PressLatch;  // a left press over the tree in this pass
  if (node.kind == NodeModule) {
    if (LadderWindowActive && CurrentLadder && pressed) {
      ReadModuleParams(ModulesFolder + "/" + node.name);
      ChosenModuleName = ChosenBlockType = node.name;
      CurrentLadder->SetCursorIndex(ModuleBlockTool);
      PressModuleButton();
    } else if (focused && key == KeyF1 && FindFormByName("helpwin")) {
      ShowFormByName("helpwin");
    }
  } else if (node.kind == NodeLadder || node.kind == NodeGrafcet || node.kind == NodeProgram) {
    HmiForm* tasks = FindFormByName("StatusMo");
    if (pressed && tasks && tasks->isVisible()) StartObjectDrag(platform::utf8ToWide(node.name));
  }
  // The press and release latches hold for one pass.
  TakeMouseDown();
  TakeMouseUp();
}

// The popup opens within the right press that selects the node under the mouse, before the tree's
// next pass: it takes the states of that node as it opens.
void ShowStatesOfSelection() {
  if (!SelectFormObject("Window2")) return;
  if (OutlineView* tree = TreeView()) EnableItems(Selection(tree));
}

// Bmp1: the popup menu, built on the first pass with the pictures of its items.
void PopupHandler() {
  if (!FirstPassFlag) return;
  auto* popup = dynamic_cast<MPopup*>(GetRunObject());
  if (popup && popup->Pending) popup->Run();
  if (popup && popup->Menu())
    QObject::connect(popup->Menu(), &QMenu::aboutToShow, popup->Menu(),
                     [form = CurrentForm] { WithFormCurrent(form, ShowStatesOfSelection); });
  const struct {
    int id;
    const char* bitmap;
  } pictures[] = {{CmdOpen, "MenuOuvrir"}, {CmdCopy, "MenuCopier"}, {CmdPaste, "MenuColler"},
                  {CmdDelete, "MenuSup"}, {CmdToLibrary, "OutProgX"}};
  for (const auto& p : pictures) SetMenuItemBitmap(p.id, p.bitmap);
}

}  // namespace

void BindProjectTree(HmiForm* form, ObjectList& objects, HandlerList& handlers) {
  BindObjectEvent(objects, handlers, form, "Window2", TreeHandler, EventAlways);
  BindObjectEvent(objects, handlers, form, "Bmp1", PopupHandler, EventAlways);
}

void ResetProjectTree() {
  rebuildRequested = shownOnce = false;
  shownFolder.clear();
  CopiedProgram = TreeClipboard();
  SelectedNodeKind = NodeNone;
  SelectedNodeName.clear();
}
