/*
 * Takes item texts apart and draws the result. ParseOwnerItem splits a text, OwnerItemData stores
 * the parts under the item roles, and OwnerDrawDelegate reads those roles back to measure and
 * paint a row. Rows without the attributes flag go to the standard delegate, so both kinds can
 * stand in one list.
 */
#include "unit32/controls/owneritems.h"

#include <QPainter>
#include <sys/stat.h>

#include "platform/paths.h"
#include "unit32/engine/colors.h"
#include "unit32/engine/resources.h"
#include "unit32/engine/transparentcolour.h"

namespace {

// The file is tried only when there is no such resource. The resource name ends at the first dot
// but the file name keeps everything: "pump.old" looks for the resource "pump", then for
// "pump.old.bmp".
QImage ItemPicture(const QString& name) {
  QString base = name.section('.', 0, 0);
  QImage image;
  if (auto resource = ProgramResource("bitmaps", base.toStdString())) {
    image.loadFromData(*resource);
  } else {
    std::string path = platform::resolvePath((name + ".bmp").toStdString());
    struct stat st;
    if (stat(path.c_str(), &st) == 0) image.load(QString::fromStdString(path));
  }
  if (image.isNull()) return image;
  return WithTransparentColour(image, qRgb(0, 0, 255));  // blue is transparent
}

std::optional<uint32_t> ParseColour(const QString& text) {
  bool ok = false;
  QString t = text.trimmed();
  uint32_t value = t.startsWith('$') ? t.mid(1).toUInt(&ok, 16) : t.toUInt(&ok, 10);
  // An empty or malformed field gives no colour, which differs from 0, a valid black.
  return ok ? std::optional<uint32_t>(value) : std::nullopt;
}

int LeadingInteger(const QString& text) {
  QString t = text.trimmed();
  int end = (t.startsWith('-') || t.startsWith('+')) ? 1 : 0;
  while (end < t.size() && t[end].isDigit()) ++end;
  // "-3px" is cut to "-3"; without digits toInt fails and returns 0.
  return t.left(end).toInt();
}

}  // namespace

OwnerItem ParseOwnerItem(const QString& text) {
  OwnerItem item;
  if (!text.contains(QChar(1))) {
    item.text = text;
    return item;
  }
  QStringList parts = text.split(QChar(1));
  item.hasAttributes = true;
  if (!parts[0].isEmpty()) item.picture = ItemPicture(parts[0]);
  // value() yields an empty string past the end of the list, so trailing fields may be left out.
  item.text = parts.value(1);
  item.colour = ParseColour(parts.value(2));
  item.offset = LeadingInteger(parts.value(3));
  return item;
}

OwnerItem ListItem(const QString& text, bool ownerDrawn) {
  if (ownerDrawn) return ParseOwnerItem(text);
  OwnerItem item;
  item.text = text;
  return item;
}

QMap<int, QVariant> OwnerItemData(const OwnerItem& item) {
  QMap<int, QVariant> data;
  data[Qt::DisplayRole] = item.text;
  data[OwnerAttributesRole] = item.hasAttributes;
  data[OwnerPictureRole] = item.picture;
  data[OwnerColourRole] = item.colour ? QVariant(*item.colour) : QVariant();
  data[OwnerOffsetRole] = item.offset;
  return data;
}

void OwnerDrawDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!index.data(OwnerAttributesRole).toBool()) {
    QStyledItemDelegate::paint(p, option, index);
    return;
  }
  const bool selected = option.state & QStyle::State_Selected;
  const QRect r = option.rect;
  p->save();
  p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
  QVariant colour = index.data(OwnerColourRole);
  // Selection overrides the item's own colour; an invalid variant means that the item has none.
  p->setPen(selected ? option.palette.highlightedText().color()
                     : colour.isValid() ? ToQColor(colour.toUInt()) : option.palette.text().color());
  int x = r.left() + index.data(OwnerOffsetRole).toInt();
  QImage picture = index.data(OwnerPictureRole).value<QImage>();
  if (!picture.isNull()) {
    // Centres the picture only when more than 2 pixels are spare: a 16 pixel picture starts 2
    // pixels down in a row of 20, but at the top in a row of 18.
    int y = r.height() > picture.height() + 2 ? r.top() + (r.height() - picture.height()) / 2 : r.top();
    p->drawImage(x + 1, y, picture);
    // The picture starts 1 pixel in, so 6 leaves a gap of 5 before the text.
    x += picture.width() + 6;
  }
  p->setFont(option.font);
  p->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignTop,
              index.data(Qt::DisplayRole).toString());
  p->restore();
}

QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  if (!index.data(OwnerAttributesRole).toBool()) return size;
  int height = option.fontMetrics.boundingRect(QStringLiteral("Wq")).height();
  QImage picture = index.data(OwnerPictureRole).value<QImage>();
  // The row grows to the picture's height plus 2 when that exceeds the text height.
  if (!picture.isNull() && picture.height() + 2 > height) height = picture.height() + 2;
  return QSize(size.width(), height);
}
