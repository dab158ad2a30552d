/*
 * Fills the outline from the files on disk and works out afterwards what a node stands for. A node
 * carries no kind of its own: ClassifyNode recovers it by comparing the parent's text with the
 * translated titles FillProjectTree used. Titles must therefore translate the same way at both
 * moments.
 */
#include "ide/tree/projecttree.h"

#include <QString>
#include <algorithm>

#include "ide/tree/treenames.h"
#include "ide/tree/treeselection.h"
#include "platform/codepage.h"
#include "tools/shared/outlineview.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"

namespace {

struct TreeGroup {
  uint8_t kind;
  const char16_t* title;
  int image;
  bool modules;  // files of the Modules folder, else of the project folder
  std::vector<std::string> masks;
};

// In the order of the tree.
const TreeGroup Groups[] = {
    {NodeLadder, FrenchText(u"Ladders"), 0, false, {"*.Lad"}},
    {NodeGrafcet, FrenchText(u"Grafcets"), 2, false, {"*.Gr7"}},
    {NodeModule, FrenchText(u"Modules"), 3, true, {"*.Mf", "*.IMf"}},
    {NodeProgram, FrenchText(u"Programmes"), 5, false, {"*.Pas"}},
    {NodeLibrary, FrenchText(u"Librairie Système"), 6, true, {"*.Pas"}},
};
constexpr int VariablesImage = 4;

// The order in which a parent's text is compared with the titles.
constexpr uint8_t ClassifyOrder[] = {NodeModule, NodeLadder, NodeVariables, NodeProgram, NodeLibrary, NodeGrafcet};

}  // namespace

// The position is the image number: Groups uses 0, 2, 3, 5 and 6, VariablesImage is 4 and
// FileNodeImage is 1.
const char* const TreeImageNames[7] = {"OutLad", "OutItem", "OutGraf", "OutMod", "OutVar", "OutProg", "OutpROGx"};

// Variables has no row in Groups, so it is answered first; a kind found in neither place gives an
// empty title.
std::u16string GroupTitle(uint8_t kind) {
  if (kind == NodeVariables) return TranslateMain(u"Variables");
  for (const TreeGroup& group : Groups)
    if (group.kind == kind) return TranslateMain(group.title);
  return {};
}

const std::string& KindFolder(uint8_t kind) {
  return kind == NodeModule || kind == NodeLibrary ? ModulesFolder : ProjectFolder;
}

std::vector<std::u16string> GroupNames(const std::string& folder, const std::vector<std::string>& masks) {
  std::vector<std::string> files;
  for (const std::string& mask : masks) ListFiles(files, folder + "/" + mask);
  std::vector<std::u16string> names;
  for (const std::string& file : files) {
    if (!IsPlainFileName(file)) continue;
    // Cuts at the first dot, so "Motor.v2.Lad" becomes "MOTOR"; a name without a dot stays whole.
    std::string base = file.substr(0, file.find('.'));
    names.push_back(QString::fromUtf8(base.data(), qsizetype(base.size())).toUpper().toStdU16String());
  }
  std::sort(names.begin(), names.end());
  // unique drops only neighbours, hence the sort before it: "Pump.Mf" and "Pump.IMf" both give
  // "PUMP", kept once.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void FillProjectTree(OutlineView& tree) {
  tree.clear();
  tree.SetNodeImage(tree.AddNode(0, GroupTitle(NodeVariables)), VariablesImage);
  for (const TreeGroup& group : Groups) {
    int position = tree.AddNode(0, TranslateMain(group.title));
    tree.SetNodeImage(position, group.image);
    for (const std::u16string& name : GroupNames(group.modules ? ModulesFolder : ProjectFolder, group.masks))
      tree.SetNodeImage(tree.AddChild(position, name), FileNodeImage);
  }
}

uint8_t ClassifyNode(const OutlineView& tree, int position, std::string& name) {
  // Set before the checks, so a group's title comes back in name even when the result is NodeNone.
  name = platform::wideToUtf8(tree.NodeText(position));
  if (position < 1 || position > tree.NodeCount() || tree.HasChildren(position)) return NodeNone;
  int parent = tree.ParentPosition(position);
  // A group without files has no children and gets this far; only the Variables title counts at
  // top level.
  if (parent == 0) return tree.NodeText(position) == GroupTitle(NodeVariables) ? NodeVariables : NodeNone;
  std::u16string parentText = tree.NodeText(parent);
  for (uint8_t kind : ClassifyOrder)
    if (parentText == GroupTitle(kind)) return kind;
  return NodeNone;
}

int FindNode(const OutlineView& tree, const std::u16string& parentText, const std::u16string& text) {
  const QString wanted = QString::fromStdU16String(text);
  for (int position = 1; position <= tree.NodeCount(); ++position) {
    const int parent = tree.ParentPosition(position);
    // The parent's text must match exactly, letter case included; only the node's own text is
    // compared loosely. The first match in tree order wins.
    if ((parent ? tree.NodeText(parent) : std::u16string()) == parentText &&
        QString::fromStdU16String(tree.NodeText(position)).compare(wanted, Qt::CaseInsensitive) == 0)
      return position;
  }
  return 0;
}
