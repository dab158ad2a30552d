/*
 * Adapts an editable or list-only combo box to form records, with sorting and owner-drawn items.
 * Load decides whether there is an edit field, and the text methods branch on that. Items pass
 * through ListItem, which yields the text and data that the list and the owner-drawn face use.
 */
#include "unit32/controls/tvcombobox.h"

#include <QLineEdit>
#include <QStylePainter>

#include "platform/codepage.h"
#include "unit32/controls/owneritems.h"
#include "unit32/controls/recordfields.h"

TVComboBox::TVComboBox(QWidget* parent) : QComboBox(parent), HmiObject(this) {
  SetKind(KindCombo);
  SetArialFont(this, 10);
  SetFontStyle(0);
  setEditable(true);  // the toolkit's default style: drop-down with an edit field
  setInsertPolicy(QComboBox::NoInsert);
  // activated comes from the user's choice, not from setCurrentIndex, so filling the box from code
  // leaves Changed alone.
  connect(this, &QComboBox::activated, [this] { Changed = true; });
}

void TVComboBox::Load(const AttributsFig& r) {
  Sorted = r.optionB;
  ApplyRecordCommon(*this, r);
  ComboStyle = r.optionA;
  OwnerDrawn = r.optionC;
  // Simple and drop-down boxes have an edit field; a drop-down list and an owner-drawn box do not.
  setEditable(!OwnerDrawn && ComboStyle != 3);
  if (OwnerDrawn) setItemDelegate(new OwnerDrawDelegate(this));
  // This must follow setEditable, since lineEdit() is null without an edit field. textEdited
  // likewise reports typing but not texts set by code.
  if (isEditable()) connect(lineEdit(), &QLineEdit::textEdited, [this] { Changed = true; });
  SetComboText(platform::ansiToWide(r.text));
}

std::u16string TVComboBox::Text() const { return currentText().toStdU16String(); }

void TVComboBox::SetComboText(const std::u16string& text) {
  QString wanted = QString::fromStdU16String(text);
  if (isEditable()) {
    setEditText(wanted);
    return;
  }
  // Without a match the selection stays as it was.
  for (int i = 0; i < count(); ++i)
    if (itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
      setCurrentIndex(i);
      return;
    }
}

int TVComboBox::AddItem(const std::u16string& text) {
  bool first = count() == 0;
  OwnerItem item = ListItem(QString::fromStdU16String(text), OwnerDrawn);
  int at = Sorted ? SortedPosition(count(), [this](int i) { return itemText(i); }, item.text) : count();
  // Noted before the insertion, so that what the user typed can be put back if inserting changes
  // it. The first item is the exception: selecting it puts its text in the edit field.
  QString edit = isEditable() ? currentText() : QString();
  insertItem(at, item.text);
  QMap<int, QVariant> data = OwnerItemData(item);
  // The row must exist before its data can be set. The map's key is the role, which setItemData
  // takes last.
  for (auto it = data.begin(); it != data.end(); ++it) setItemData(at, it.value(), it.key());
  if (first) setCurrentIndex(0);
  else if (isEditable() && currentText() != edit) setEditText(edit);
  return at;
}

std::u16string TVComboBox::ItemText(int index) const {
  return index >= 0 && index < count() ? itemText(index).toStdU16String() : std::u16string();
}

void TVComboBox::DeleteItem(int index) {
  if (index >= 0 && index < count()) removeItem(index);
}

void TVComboBox::ClearText() {
  setCurrentIndex(-1);
  if (isEditable()) clearEditText();
}

void TVComboBox::paintEvent(QPaintEvent* event) {
  if (!OwnerDrawn) {
    QComboBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionComboBox box;
  initStyleOption(&box);
  // Text and icon are removed because the delegate draws the item itself, inside the edit-field
  // part of the frame.
  box.currentText.clear();
  box.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, box);
  if (currentIndex() < 0) return;
  QStyleOptionViewItem item;
  item.initFrom(this);
  item.rect = style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, this);
  item.font = font();
  // The face shows the item in its unselected look even though it is the current one.
  item.state &= ~QStyle::State_Selected;
  itemDelegate()->paint(&painter, item, model()->index(currentIndex(), modelColumn(), rootModelIndex()));
}
