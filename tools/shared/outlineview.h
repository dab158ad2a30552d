#pragma once
// The outline control: a read-only tree whose nodes load from and save to tab-indented lines, with the
// node operations that form code uses. Positions count the nodes from 1 in the order of the whole tree
// (0: nothing); an operation on a position outside 1 to the node count does nothing.
#include <QPixmap>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "unit32/engine/outlinedrag.h"
#include "unit32/engine/hmiobject.h"

class OutlineView : public QTreeWidget, public HmiObject {
public:
  explicit OutlineView(QWidget* parent);

  void SetShowButtons(bool on);
  bool ShowButtons() const { return showButtons_; }
  // Lines in Windows-1252: a line with k tabs is a child of the nearest line above with fewer tabs
  // (k - 1 in a well-formed outline); empty lines are skipped.
  void SetLines(const std::vector<std::string>& lines);
  std::vector<std::string> Lines() const;

  int NodeCount() const;
  int SelectedPosition() const;
  std::u16string NodeText(int position) const;
  void SetNodeText(int position, const std::u16string& text);
  // A node after the last sibling of the node at the position; for 0 or a missing node, a top-level
  // node at the end. Each adding operation gives the new node's position (0 when none was added).
  int AddNode(int position, const std::u16string& text);
  int AddChild(int position, const std::u16string& text);
  int InsertNode(int position, const std::u16string& text);
  void DeleteNode(int position);
  bool HasChildren(int position) const;
  int ParentPosition(int position) const;
  // Ignored while there is no image list; an index outside the list clears the image.
  void SetNodeImage(int position, int image);
  void SelectNode(int position);
  // Adds the bitmap (the program's resource of that name, else "<name>.bmp") to the image list, the
  // colour (0x00BBGGRR) transparent; the list is created on the first call, sized like that bitmap.
  // The image's index, -1 when the bitmap cannot be read.
  int AddImage(const std::string& name, uint32_t transparent);
  // Each node change is bracketed by stopping and restarting the painting.
  bool BracketUpdates = true;

  // The outline in the font colour: black inverts what it crosses.
  void MoveOutline(int dX, int dY) override;
  void EndMoveOutline(bool apply) override;
  const OutlineDrag& Drag() const { return drag_; }

protected:
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
  QTreeWidgetItem* At(int position) const;
  int PositionOf(const QTreeWidgetItem* item) const;
  template <typename Change>
  void Bracketed(Change change);

  bool showButtons_ = true;
  std::vector<QPixmap> images_;
  OutlineDrag drag_;
};
