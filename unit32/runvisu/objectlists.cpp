/*
 * Carries out item operations on whatever CurrentObject points at, working out its kind by
 * dynamic_cast at each call. The general functions look for a list view component first, then for
 * a list box, a combo box or an edit field, and hand much of the work to the one-kind functions
 * further down, which test the kind again and do nothing for another. Nothing is remembered here
 * between calls, so the right object has to be selected beforehand. One shared routine gathers the
 * file names for both list boxes and combo boxes.
 */
#include "unit32/runvisu/objectlists.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/components/listview.h"
#include "unit32/controls/tvcombobox.h"
#include "unit32/controls/tvedit.h"
#include "unit32/controls/tvlistbox.h"
#include "unit32/controls/tvmemo.h"
#include "unit32/engine/engine.h"
#include "unit32/files/gestfile.h"

namespace {

template <typename T>
T* As() {
  // The cast of a null CurrentObject gives nullptr, so the kind tests built on this also cover the
  // case that no object is selected.
  return dynamic_cast<T*>(CurrentObject);
}

// The list view component of the current object; nullptr when it has none.
ListView* AsListView() { return CurrentObject ? dynamic_cast<ListView*>(CurrentObject->RunObject.get()) : nullptr; }

// The names matching the mask: ordinary files, and folders or hidden files when the attribute asks.
std::vector<std::u16string> MatchingFiles(const std::string& mask, int attribute) {
  // Any other value becomes 63, which includes the bits 16 and 2: an attribute of 0 therefore
  // lists ordinary files, folders and hidden files together.
  if (attribute != 1 && attribute != 2 && attribute != 4 && attribute != 16 && attribute != 32) attribute = 63;
  std::vector<std::string> names;
  ListFiles(names, mask);
  if (attribute & (16 | 2)) {
    // The mask is cut at its last separator: "C:\Prj\*.txt" leaves the pattern "*.txt". A mask
    // without a separator searches ".".
    size_t cut = mask.find_last_of("\\/:");
    std::string folder = cut == std::string::npos ? "." : FileFolder(mask);
    std::string pattern = cut == std::string::npos ? mask : mask.substr(cut + 1);
    if (DIR* dir = opendir(platform::resolvePath(folder).c_str())) {
      while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        // An entry that stat cannot read, such as a dangling link, is left out.
        if (stat((platform::resolvePath(folder) + "/" + name).c_str(), &st) != 0) continue;
        bool hidden = name[0] == '.';
        // A hidden folder needs both bits, which after the check above only 63 has. 16 alone adds
        // the visible folders; 2 alone adds hidden files and no folder.
        bool wanted = S_ISDIR(st.st_mode) ? (attribute & 16) && (!hidden || (attribute & 2))
                                          : S_ISREG(st.st_mode) && hidden && (attribute & 2);
        // "*.*" has to be let through by itself, because fnmatch would accept only names that
        // contain a dot.
        if (wanted && (pattern == "*.*" || fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)) names.push_back(name);
      }
      closedir(dir);
    }
    // The added names stand behind those from ListFiles until this sort mixes them. It compares
    // bytes, so capitals come before small letters.
    std::sort(names.begin(), names.end());
  }
  std::vector<std::u16string> wide;
  for (const std::string& name : names) wide.push_back(platform::utf8ToWide(name));
  return wide;
}

// The start itself is not looked at: -1 begins at item 0, and passing a found index back in finds
// the next match. An empty prefix matches the first item reached.
template <typename List>
int PrefixIndex(List* list, int count, const QString& prefix, int start, auto textAt) {
  for (int i = std::max(start + 1, 0); i < count; ++i)
    if (textAt(list, i).startsWith(prefix, Qt::CaseInsensitive)) return i;
  return -1;
}

}  // namespace

// The result tells the kinds apart rather than success: 0 also comes back for an object that can
// hold no items. A single-line field gives -1 although AddEditLine leaves it unchanged.
int AddObjectItem(const std::u16string& text) {
  if (ListView* view = AsListView()) {
    view->AddRow(text);
    return -1;
  }
  if (As<TVListBox>()) {
    AddListBoxItem(text);
    return 0;
  }
  if (As<TVComboBox>()) {
    AddComboItem(text);
    return 0;
  }
  if (As<TVMemo>() || As<TVEdit>()) {
    AddEditLine(text);
    return -1;
  }
  return 0;
}

// The last two calls test the kind themselves, so they need no condition here. The text of an edit
// field is not touched.
void ClearObjectItems() {
  if (ListView* view = AsListView()) view->ClearRows();
  ClearListBox();
  ClearCombo();
}

int DeleteObjectItem(int index) {
  if (ListView* view = AsListView()) {
    view->DeleteRow(index);
    return 0;
  }
  if (As<TVListBox>()) return DeleteListBoxItem(index);
  if (As<TVComboBox>()) return DeleteComboItem(index);
  if (As<TVMemo>() || As<TVEdit>()) return -1;
  return 0;
}

// The last line also serves the kinds without items, for which GetEditLineCount gives 0.
int GetObjectItemCount() {
  if (ListView* view = AsListView()) return view->RowCount();
  if (As<TVListBox>()) return GetListBoxCount();
  if (As<TVComboBox>()) return GetComboCount();
  return GetEditLineCount();
}

std::u16string GetObjectItemText(int index) {
  if (ListView* view = AsListView()) return view->GetRowText(index);
  if (As<TVListBox>()) return GetListBoxItem(index);
  if (As<TVComboBox>()) return GetComboItem(index);
  return GetEditLine(index);
}

std::u16string GetSelectedItemText() {
  if (As<TVListBox>()) return GetListBoxSelectedText();
  if (auto* combo = As<TVComboBox>()) return combo->ItemText(combo->currentIndex());
  return {};
}

// An object of a kind without items gives 0, not -1.
int GetObjectItemIndex() {
  if (ListView* view = AsListView()) return view->GetSelectedRow();
  if (As<TVListBox>()) return GetListBoxIndex();
  if (As<TVComboBox>()) return GetComboIndex();
  return 0;
}

void SetObjectItemIndex(int index) {
  // For a combo box an index out of range removes the selection: with 3 items, 3 becomes -1.
  if (ListView* view = AsListView()) view->SetSelectedRow(index);
  else if (auto* list = As<TVListBox>()) list->SetItemIndex(index);
  else if (auto* combo = As<TVComboBox>()) combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

bool ObjectHasItem(const std::u16string& text) {
  QString wanted = QString::fromStdU16String(text);
  // MatchFixedString without MatchCaseSensitive compares whole texts without regard to case, so
  // part of an item is not enough.
  if (auto* list = As<TVListBox>()) return !list->findItems(wanted, Qt::MatchFixedString).isEmpty();
  if (auto* combo = As<TVComboBox>()) return combo->findText(wanted, Qt::MatchFixedString) >= 0;
  return false;
}

void ListFilesInObject(const std::string& mask, int attribute) {
  FillListBoxWithFiles(mask, attribute);
  FillComboWithFiles(mask, attribute);
}

// The selection moves only when a match is found; with -1 as the result it stays where it was.
int SelectItemByPrefix(const std::u16string& text, int startIndex) {
  QString prefix = QString::fromStdU16String(text);
  if (auto* list = As<TVListBox>()) {
    int i = PrefixIndex(list, list->count(), prefix, startIndex, [](TVListBox* l, int k) { return l->item(k)->text(); });
    if (i >= 0) list->SetItemIndex(i);
    return i;
  }
  if (auto* combo = As<TVComboBox>()) {
    int i = PrefixIndex(combo, combo->count(), prefix, startIndex, [](TVComboBox* c, int k) { return c->itemText(k); });
    if (i >= 0) combo->setCurrentIndex(i);
    return i;
  }
  return -1;
}

std::u16string GetItemDisplayPart(int index) {
  if (index < 0) return {};
  std::u16string item = As<TVListBox>() ? GetListBoxItem(index) : As<TVComboBox>() ? GetComboItem(index) : u"";
  // "Pompe\v1" gives "Pompe"; an item without the tab gives an empty text, not the whole item.
  size_t tab = item.find(u'\v');
  return tab == std::u16string::npos ? std::u16string() : item.substr(0, tab);
}

int GetListBoxCount() { return As<TVListBox>() ? As<TVListBox>()->count() : 0; }

int AddListBoxItem(const std::u16string& text) { return As<TVListBox>() ? As<TVListBox>()->AddItem(text) : 0; }

void ClearListBox() {
  if (auto* list = As<TVListBox>()) list->clear();
}

// The count comes back whether or not an item was removed, so an index out of range shows as an
// unchanged count.
int DeleteListBoxItem(int index) {
  auto* list = As<TVListBox>();
  if (!list) return 0;
  list->DeleteItem(index);
  return list->count();
}

int GetListBoxIndex() { return As<TVListBox>() ? As<TVListBox>()->ItemIndex() : 0; }

std::u16string GetListBoxSelectedText() {
  auto* list = As<TVListBox>();
  return list ? list->ItemText(list->ItemIndex()) : std::u16string();
}

std::u16string GetListBoxItem(int index) { return As<TVListBox>() ? As<TVListBox>()->ItemText(index) : u""; }

void FillListBoxWithFiles(const std::string& mask, int attribute) {
  auto* list = As<TVListBox>();
  // An owner-drawn list is left before the clear, so it keeps its items.
  if (!list || list->OwnerDrawn) return;
  list->clear();
  for (const std::u16string& name : MatchingFiles(mask, attribute)) list->AddItem(name);
}

int GetComboCount() { return As<TVComboBox>() ? As<TVComboBox>()->count() : 0; }

int AddComboItem(const std::u16string& text) { return As<TVComboBox>() ? As<TVComboBox>()->AddItem(text) : 0; }

void ClearCombo() {
  if (auto* combo = As<TVComboBox>()) combo->clear();
}

int DeleteComboItem(int index) {
  auto* combo = As<TVComboBox>();
  if (!combo) return 0;
  combo->DeleteItem(index);
  return combo->count();
}

std::u16string GetComboItem(int index) { return As<TVComboBox>() ? As<TVComboBox>()->ItemText(index) : u""; }

int GetComboIndex() { return As<TVComboBox>() ? As<TVComboBox>()->currentIndex() : 0; }

void FillComboWithFiles(const std::string& mask, int attribute) {
  auto* combo = As<TVComboBox>();
  if (!combo || combo->OwnerDrawn) return;
  combo->clear();
  for (const std::u16string& name : MatchingFiles(mask, attribute)) combo->AddItem(name);
}

void AddEditLine(const std::u16string& text) {
  if (auto* memo = As<TVMemo>()) memo->AddLine(text);
}

// A single-line field counts as one line, or none while it is empty; this keeps the count in step
// with the indexes GetEditLine answers.
int GetEditLineCount() {
  if (auto* memo = As<TVMemo>()) return memo->LineCount();
  if (auto* edit = As<TVEdit>()) return edit->text().isEmpty() ? 0 : 1;
  return 0;
}

std::u16string GetEditLine(int index) {
  if (auto* memo = As<TVMemo>()) return memo->Line(index);
  if (auto* edit = As<TVEdit>()) return index == 0 ? edit->text().toStdU16String() : u"";
  return {};
}
