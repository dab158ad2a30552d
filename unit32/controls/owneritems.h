#pragma once
// Owner-drawn items of list boxes and combo boxes: an item whose text holds the character code 1 is
// taken apart into a picture name, the shown text, a text colour and a left offset; the delegate draws
// the picture and the text in that colour.
#include <QImage>
#include <QStyledItemDelegate>
#include <optional>

struct OwnerItem {
  QString text;                    // the shown text
  bool hasAttributes = false;      // the text held code 1
  QImage picture;                  // null: none
  std::optional<uint32_t> colour;  // 0x00BBGGRR
  int offset = 0;                  // left offset in pixels
};

// "picture<1>text<1>colour<1>offset": the colour decimal or "$" hexadecimal, the offset the leading
// integer of the rest. A picture is the program's bitmap resource of that name (up to any "."), else
// the file "<name>.bmp".
OwnerItem ParseOwnerItem(const QString& text);
// The item of a list: taken apart when the list is owner-drawn, else the text as it stands.
OwnerItem ListItem(const QString& text, bool ownerDrawn);

// Item data roles of the attributes (the shown text is the display role).
enum OwnerItemRole { OwnerAttributesRole = Qt::UserRole + 1, OwnerPictureRole, OwnerColourRole, OwnerOffsetRole };
// The item data of an item: the display text and the attribute roles.
QMap<int, QVariant> OwnerItemData(const OwnerItem& item);

class OwnerDrawDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The position at which a sorted list takes a text (after equal ones), comparing without regard to case.
template <typename TextAt>
int SortedPosition(int count, TextAt textAt, const QString& text) {
  int at = 0;
  while (at < count && QString::compare(textAt(at), text, Qt::CaseInsensitive) <= 0) ++at;
  return at;
}
