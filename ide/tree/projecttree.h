#pragma once
// The content of the project tree: "Variables", then the groups "Ladders", "Grafcets", "Modules",
// "Programmes" and "Librairie Système" with the names of their files, and what kind of node a
// position holds.
#include <cstdint>
#include <string>
#include <vector>

class OutlineView;

// The images of the outline, in the order the nodes refer to them.
extern const char* const TreeImageNames[7];
constexpr int FileNodeImage = 1;

// The translated title of the group whose children have that kind (NodeVariables: "Variables").
std::u16string GroupTitle(uint8_t kind);
// The names of the folder's files that match one of the masks, in upper case, cut before the first
// dot, each once and sorted; names the file layer would read as a mask or a path are left out.
std::vector<std::u16string> GroupNames(const std::string& folder, const std::vector<std::string>& masks);
// Empties the tree and fills it from the project folder and the Modules folder.
void FillProjectTree(OutlineView& tree);
// The kind of the node at the position (TreeNodeKind) and its text, UTF-8.
uint8_t ClassifyNode(const OutlineView& tree, int position, std::string& name);
// The position of the node with that text (in any letter case) under the node with the parent's text
// (empty: a top-level node); 0 when there is none.
int FindNode(const OutlineView& tree, const std::u16string& parentText, const std::u16string& text);
// The folder of a kind's files: the Modules folder for modules and library programs, else the project.
const std::string& KindFolder(uint8_t kind);
