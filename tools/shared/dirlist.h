#pragma once
// The folder list: a list box of owner-drawn items showing the folders from the root to the current
// folder, then its sub-folders; a click on an item lists that folder. The system has one drive, the
// root "/", which the drive drop-down offers alone.
#include <string>
#include <vector>

#include "unit32/engine/component.h"

class DirList : public Component {
public:
  // The current object, a list box, gets owner-drawn items of variable height.
  DirList();

  void SetProperty(int index, const std::string& value) override;
  // The first run lists the current folder; every run follows the clicks on the list.
  void Run() override;

  // The selected drive (the first 3 characters of the value).
  std::string Drive() const;
  void SetDrive(const std::string& value);
  // The folder last listed; setting it lists that folder in the current object.
  std::string Directory() const;
  void SetDirectory(const std::string& folder);

  uint8_t Pending = 1;
};

// The drive type of a drive number: 3 (fixed) for drive 0, the root "/", else 1 (no such drive).
int DriveType(int index);
// Fills the current object, a combo box, with the drive items and selects the current drive; on the
// form's first pass only.
void FillDriveCombo();
// The sub-folder names of a folder ("." and ".." left out), appended to the list.
void ListSubFolders(const std::string& path, std::vector<std::string>& list);
// Lists the folder in the current object, a list box: an item for the root and each folder down to
// the path, indented 5 pixels more each, then its sub-folders, sorted, at the indent of the path.
void FillFolderList(const std::string& path);
// On the form's first pass (or when the selected drive changed) lists the current folder (the drive);
// then lists the folder of the item clicked.
void RefreshFolderList();
std::string CurrentFolder();
