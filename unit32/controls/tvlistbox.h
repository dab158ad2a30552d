#pragma once
// The list box of a form (kind ListBox): wide items, sorted or not, single or multiple selection,
// columns, and owner-drawn items.
#include <QListWidget>

#include "unit32/engine/hmiobject.h"
#include "unit32/forms/formfile.h"

class TVListBox : public QListWidget, public HmiObject {
public:
  explicit TVListBox(QWidget* parent);
  void Load(const AttributsFig& record);

  // Adds the item (at its sorted place in a sorted list); its index.
  int AddItem(const std::u16string& text);
  void InsertItem(int index, const std::u16string& text);
  std::u16string ItemText(int index) const;  // empty out of range
  void DeleteItem(int index);                 // nothing out of range
  int ItemIndex() const;                      // -1: none selected
  void SetItemIndex(int index);

  bool Sorted = false;
  bool OwnerDrawn = false;

protected:
  void paintEvent(QPaintEvent* event) override;
};
