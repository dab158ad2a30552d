/*
 * Keeps one drive and folder state for the whole program and turns a path into the rows of a
 * folder list. A listing clears the current object's items and the parallel record of their
 * bitmaps and texts, then refills both in the same order. A click is resolved by joining the
 * recorded texts back into a path, which is listed in turn. The rows go to the current object, so
 * the list box must be selected before these functions are called.
 */
#include "tools/shared/dirlist.h"

#include <QDir>
#include <algorithm>

#include "platform/paths.h"
#include "unit32/controls/owneritems.h"
#include "unit32/controls/tvlistbox.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/runvisu/objectinput.h"
#include "unit32/runvisu/objectlists.h"

namespace {

const std::string Root = "/";
const std::string OpenFolder = "KPOPENFOLDER";
const std::string ThisFolder = "KPCURRENTFOLDER";
const std::string ClosedFolder = "KPCLOSEDFOLDER";

struct FolderItem {
  std::string bitmap;
  std::string text;
};

// The drive and folder state of the program.
struct FolderState {
  std::string selectedDrive;
  // The drive at the last refresh; when selectedDrive differs from it, RefreshFolderList lists the
  // new drive.
  std::string lastDrive;
  std::string currentFolder;
  std::vector<FolderItem> items;  // the items of the folder list, in its order
};

FolderState& State() {
  static FolderState state;
  return state;
}

std::u16string Field(const std::string& s) { return QString::fromStdString(s).toStdU16String(); }

// Character 1 separates the fields: bitmap, text, a constant 0 and the indent, as in KPOPENFOLDER,
// usr, 0, 5. The item is recorded at the same time, so that its index in the list box is also its
// index in the state.
void AddItem(const std::string& bitmap, const std::string& text, int indent) {
  AddObjectItem(Field(bitmap) + u'\x01' + Field(text) + u"\x01" u"0\x01" + Field(std::to_string(indent)));
  State().items.push_back({bitmap, text});
}

void ListFolder(const std::string& path) {
  ClearObjectItems();
  State().items.clear();
  FillFolderList(path);
}

// The folder of the item: the open folders down to it, and it.
std::string ItemFolder(int selected) {
  const std::vector<FolderItem>& items = State().items;
  std::string path;
  // With the items "/", "usr", "lib" (the current folder) and the closed "a" and "b", item 4 gives
  // "/usr/lib/b": the closed "a" before it is passed over. Item 1 gives "/usr/", cut to "/usr"
  // below.
  for (int i = 0; i <= selected; ++i) {
    const FolderItem& item = items[size_t(i)];
    if (item.bitmap == ClosedFolder && i == selected) path += item.text;
    if (item.bitmap != OpenFolder && item.bitmap != ThisFolder) continue;
    path += item.text;
    if (path.back() != '/') path += '/';
  }
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

DirList::DirList() : Component("DirList") {
  if (auto* list = dynamic_cast<TVListBox*>(CurrentObject)) {
    list->OwnerDrawn = true;
    list->setItemDelegate(new OwnerDrawDelegate(list));
    list->Style = 2;
  }
}

void DirList::SetProperty(int index, const std::string& value) {
  // The value is not kept; the next Run merely starts again from the working folder.
  if (index == 504 || index == 507 || index == 509) Pending = 1;
}

void DirList::Run() {
  // The list runs in the loop of any form shown, a modal one among them: its first listing follows its
  // own form's opening, not the first pass of whichever form runs.
  const bool firstPass = FirstPassFlag;
  FirstPassFlag = Pending || (CurrentForm && CurrentForm->OpeningFlag);
  RefreshFolderList();
  FirstPassFlag = firstPass;
  Pending = 0;
}

std::string DirList::Drive() const { return State().selectedDrive; }
void DirList::SetDrive(const std::string& value) { State().selectedDrive = value.substr(0, 3); }
std::string DirList::Directory() const { return CurrentFolder(); }

void DirList::SetDirectory(const std::string& folder) { ListFolder(folder); }

int DriveType(int index) { return index == 0 ? 3 : 1; }

void FillDriveCombo() {
  if (!FirstPassFlag) return;
  AddObjectItem(u"KPHard\x01/\x01" u"0");
  // Both are set alike, so that RefreshFolderList does not see a change of drive here.
  State().selectedDrive = State().lastDrive = Root;
  for (int i = 0; i < GetObjectItemCount(); ++i)
    if (GetObjectItemText(i) == Field(Root)) SetObjectItemIndex(i);
}

void ListSubFolders(const std::string& path, std::vector<std::string>& list) {
  QDir folder(QString::fromStdString(platform::resolvePath(path)));
  for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
    list.push_back(name.toStdString());
}

void FillFolderList(const std::string& path) {
  State().currentFolder = path;
  std::vector<std::string> parts;
  std::string rest = path;
  if (!rest.empty() && rest[0] == '/') {
    parts.push_back(Root);
    rest.erase(0, 1);
  }
  // Empty parts are skipped: "usr//lib/" gives "usr" and "lib".
  for (size_t start = 0; start < rest.size();) {
    size_t end = std::min(rest.find('/', start), rest.size());
    if (end > start) parts.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  int indent = 0;
  // For "/usr/lib" the indents are 0 and 5 here, then 10 for "lib" and for its sub-folders.
  for (size_t i = 0; i + 1 < parts.size(); ++i, indent += 5) AddItem(OpenFolder, parts[i], indent);
  if (!parts.empty()) AddItem(ThisFolder, parts.back(), indent);
  std::vector<std::string> folders;
  ListSubFolders(path, folders);
  std::sort(folders.begin(), folders.end());
  for (const std::string& name : folders) AddItem(ClosedFolder, name, indent);
}

void RefreshFolderList() {
  FolderState& state = State();
  if (FirstPassFlag || state.selectedDrive != state.lastDrive) {
    std::string folder = state.selectedDrive;
    if (FirstPassFlag) {
      // The first pass starts from the working folder, whatever drive was selected before.
      state.selectedDrive = Root;
      folder = QDir::currentPath().toStdString();
    }
    state.lastDrive = state.selectedDrive;
    ListFolder(folder);
  }
  bool clicked = ObjectClicked();
  if (ObjectDoubleClicked()) clicked = true;
  int selected = GetObjectItemIndex();
  // The index is negative when nothing is selected. ItemFolder returns its own string, so
  // ListFolder can clear the items that the path was built from.
  if (clicked && selected >= 0 && size_t(selected) < state.items.size()) ListFolder(ItemFolder(selected));
}

std::string CurrentFolder() { return State().currentFolder; }
