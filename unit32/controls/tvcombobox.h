#pragma once
// The combo box of a form (kind Combo): simple, drop-down or drop-down list, sorted or not, with
// owner-drawn items.
#include <QComboBox>

#include "unit32/engine/hmiobject.h"
#include "unit32/forms/formfile.h"

class TVComboBox : public QComboBox, public HmiObject {
public:
  explicit TVComboBox(QWidget* parent);
  void Load(const AttributsFig& record);

  // The edit text, or the selected item's text when the box has no edit field.
  std::u16string Text() const;
  // A box with an edit field takes the text; a drop-down list or owner-drawn box selects the first item
  // equal to it without regard to case.
  void SetComboText(const std::u16string& text);
  // Adds the item (at its sorted place in a sorted box); the first item added is selected. Its index.
  int AddItem(const std::u16string& text);
  std::u16string ItemText(int index) const;  // empty out of range
  void DeleteItem(int index);                 // nothing out of range
  void ClearText();                           // no text and no selection

  bool Sorted = false;
  bool OwnerDrawn = false;
  uint8_t ComboStyle = 0;  // 1 simple, 2 drop-down, 3 drop-down list
  bool Changed = false;    // the user chose an item or typed

protected:
  // An owner-drawn box shows its selected item in its face the way its list draws the item.
  void paintEvent(QPaintEvent* event) override;
};
