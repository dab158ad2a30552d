#pragma once
// The project tree's commands on the selected node: open, open the backup, copy and paste, rename,
// delete, move to the library, import and properties. A node names its files through its text (see
// treenames.h); the Modules folder holds the files of modules and library programs, the project
// folder all others.
#include <cstdint>
#include <string>

class OutlineView;

struct TreeNode {
  OutlineView* tree = nullptr;
  int position = 0;  // 0: nothing selected
  uint8_t kind = 0;  // TreeNodeKind
  std::string name;  // the node's text
};

// The program copied last, pasted as "Copy_<name>" under a node of the same kind.
struct TreeClipboard {
  uint8_t kind = 0;
  std::string name;
  bool full = false;
};
extern TreeClipboard CopiedProgram;

void OpenNode(const TreeNode& node);
// The project's "<name>.Bak" as a ladder (ladder node) or a grafcet (grafcet node).
void OpenBackup(const TreeNode& node);
void CopyNode(const TreeNode& node);
void PasteNode(const TreeNode& node);
void RenameNode(const TreeNode& node);
void DeleteNode(const TreeNode& node);
void MoveNodeToLibrary(const TreeNode& node);
void ImportFiles(const TreeNode& node);
void ShowNodeProperties(const TreeNode& node);
