// Painting: grid lines, the fixed and normal areas, each cell's background, text and kind, the
// selection, the fixed cells' highlight and the focus rectangle. A single-cell repaint draws just that
// cell.
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include "platform/paths.h"
#include "unit32/engine/colors.h"
#include "unit32/engine/resources.h"
#include "unit32/engine/transparentcolour.h"
#include "unit32/grid/tqlgrid.h"

namespace {

// Blue is the transparent colour of the grid's pictures.
QPixmap Transparent(const QPixmap& picture) {
  return picture.isNull() ? picture : QPixmap::fromImage(WithTransparentColour(picture.toImage(), qRgb(0, 0, 255)));
}

// A bitmap resource of the program, else a file; null when neither exists.
QPixmap CellPicture(const std::u16string& name) {
  QPixmap picture;
  std::string narrow = QString::fromStdU16String(name).toStdString();
  if (std::optional<QByteArray> bytes = ProgramResource("bitmaps", narrow)) picture.loadFromData(*bytes);
  // The file is tried also when the resource exists but does not decode as a picture. An empty
  // name loads nothing.
  if (picture.isNull() && !narrow.empty()) picture.load(QString::fromStdString(platform::resolvePath(narrow)));
  return Transparent(picture);
}

const QPixmap& SuiteArrow() {
  // Decoded once, at the first call and not at program start, because a QPixmap needs the
  // application object to exist.
  static const QPixmap arrow = [] {
    QPixmap p;
    if (std::optional<QByteArray> bytes = ProgramResource("bitmaps", "SUITE")) p.loadFromData(*bytes, "XPM");
    return Transparent(p);
  }();
  return arrow;
}

}  // namespace

// A colour text that is not a number reads as 0 (black).
uint32_t CellColourValue(const std::u16string& text) {
  bool ok = false;
  qlonglong v = QString::fromStdU16String(text).trimmed().toLongLong(&ok);
  return ok ? uint32_t(v) : 0;
}

// Does nothing for a cell out of view. repaint() runs paintEvent before it returns, so the pending
// cell is set just for that call; update() would paint later, with the flag already cleared.
void TQlGrid::RepaintCell(int col, int row) {
  QRect r = CellRect(col, row);
  if (r.isEmpty() || !viewport()->isVisible()) return;
  pendingCell = true;
  pending = QPoint(col, row);
  viewport()->repaint(r);
  pendingCell = false;
}

void TQlGrid::RepaintAll() { viewport()->update(); }

// With ImmediateRepaint off the change stays unseen until something else repaints the cell.
void TQlGrid::CellChanged(int col, int row) {
  if (ImmediateRepaint) RepaintCell(col, row);
}

bool TQlGrid::InSelection(int col, int row) const {
  return QRect(anchor, current).normalized().contains(col, row);
}

void TQlGrid::paintEvent(QPaintEvent* event) {
  // Painting is suspended while a control is dropped down. CloseDropDown must therefore clear the
  // flag before its own repaint.
  if (DropDownShown) return;
  QPainter p(viewport());
  // A single cell's repaint paints that cell alone, unless other parts wait to be painted with it (a
  // drop-down list just closed over the grid).
  if (pendingCell && CellRect(pending.x(), pending.y()).contains(event->rect())) {
    PaintCell(p, pending.x(), pending.y(), CellRect(pending.x(), pending.y()));
    return;
  }
  p.fillRect(event->rect(), ToQColor(BackColor));
  const int width = viewport()->width(), height = viewport()->height();
  // Walks the indices as CellAt does, so cells are drawn where the mouse finds them; a change to
  // one walk belongs in both. With one fixed column, the view starting at 5 and extents of 51, the
  // list is (0, 0), (5, 51), (6, 102).
  auto shown = [](int fixed, int first, int count, int limit, auto extent) {
    std::vector<std::pair<int, int>> list;  // index and start
    int at = 0;
    for (int i = 0; i < count && at < limit; ++i) {
      if (i == fixed) i = first;
      if (i >= count) break;
      list.emplace_back(i, at);
      at += extent(i);
    }
    return list;
  };
  auto cols = shown(fixedCols, topLeft.x(), colCount, width, [this](int c) { return ColWidth(c) + ColLine(); });
  auto rows = shown(fixedRows, topLeft.y(), rowCount, height, [this](int r) { return RowHeight(r) + RowLine(); });
  for (auto [row, y] : rows)
    for (auto [col, x] : cols) {
      QRect r(x, y, ColWidth(col), RowHeight(row));
      // The cell is widened by its lines, so that a strip touching just a line still redraws it.
      if (!event->rect().intersects(r.adjusted(0, 0, ColLine(), RowLine()))) continue;
      PaintLines(p, col, row, r);
      PaintCell(p, col, row, r);
    }
}

void TQlGrid::PaintLines(QPainter& p, int col, int row, const QRect& r) {
  const bool fixed = col < fixedCols || row < fixedRows;
  // Lines normally have the button face colour; on a background of that same colour they would
  // vanish, so they turn grey.
  const QColor normalLine = BackColor == clBtnFace ? QColor(128, 128, 128) : ToQColor(clBtnFace);
  // The room for a line exists as soon as either area asks for it. Where this cell's own area does
  // not, the line is filled with that area's background and so cannot be seen.
  auto colour = [&](int fixedBit, int normalBit) {
    if (fixed) return options & fixedBit ? QColor(Qt::black) : ToQColor(FixedColor);
    return options & normalBit ? normalLine : ToQColor(BackColor);
  };
  // Both fills cover the corner where the lines cross; the horizontal one, drawn second, decides
  // its colour.
  if (int w = ColLine()) p.fillRect(r.right() + 1, r.top(), w, r.height() + RowLine(), colour(goFixedVertLine, goVertLine));
  if (int h = RowLine()) p.fillRect(r.left(), r.bottom() + 1, r.width() + ColLine(), h, colour(goFixedHorzLine, goHorzLine));
}

namespace {

constexpr int TextInsetX = 2, TextInsetY = 1;  // the text's margins in its cell

}  // namespace

// The width a column needs to show the text in full: both side margins and one spare pixel. An
// advance of 40 gives 40 + 4 + 1 = 45.
int TQlGrid::TextWidth(const std::u16string& text) const {
  return QFontMetrics(font()).horizontalAdvance(QString::fromStdU16String(text)) + 2 * TextInsetX + 1;
}

// Draws in layers, and the order matters: background, text, kind, selection, raised edge, focus.
// The selection inverts what lies under it, the picture or colour square included, while the edge
// and the focus dots come after and stay as drawn.
void TQlGrid::PaintCell(QPainter& p, int col, int row, const QRect& r) {
  const bool fixed = col < fixedCols || row < fixedRows;
  const QPoint cell(col, row);
  // The open editor stands over this cell, so nothing is drawn beneath it.
  if ((options & goEditing) && editorShown && cell == current) return;
  p.save();
  p.setClipRect(r);
  p.fillRect(r, ToQColor(fixed ? FixedColor : BackColor));
  // A cell's own background applies to fixed cells too, whereas their text keeps FixedTextColor
  // whatever the cell's own text colour is.
  if (HasOwnColor(col, row)) p.fillRect(r, ToQColor(OwnColor(col, row)));
  const CellKind kind = KindOf(col, row);
  // A plain cell draws its text as it is; a cell of another kind draws none while its data text is
  // empty.
  if (kind == CellKind::None || !CellDataText(col, row).empty()) {
    uint32_t colour = fixed ? FixedTextColor : HasOwnTextColor(col, row) ? OwnTextColor(col, row) : ForeColor;
    // Centring wins when both alignment options are set.
    int align = options & goCentered ? Qt::AlignHCenter : options & goRightAligned ? Qt::AlignRight : Qt::AlignLeft;
    p.setFont(font());
    p.setPen(ToQColor(colour));
    p.drawText(r.adjusted(TextInsetX, TextInsetY, -TextInsetX, -TextInsetY), align | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdU16String(CellText(col, row)));
  }
  if (kind != CellKind::None) PaintKind(p, col, row, r);
  // The focused cell stays uninverted inside a selection unless goDrawFocusSelected asks
  // otherwise, which makes it stand out from the rest.
  if (!fixed && InSelection(col, row) && (cell != current || (options & goDrawFocusSelected))) {
    // This mode inverts the pixels already there and ignores the brush, so the black below just
    // marks the area. Normal mode must return before the edges are drawn.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(r, Qt::black);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  if (fixed && Ctl3D) {
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
  }
  if (cell == current && !(options & goEditing)) {
    QPen dots(Qt::white, 1, Qt::CustomDashLine);
    dots.setDashPattern({1, 1});
    p.setPen(dots);
    // XOR with white inverts each dotted pixel, so the dots show on dark and light cells alike.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // A one-pixel outline reaches one pixel beyond the given width and height; the reduction keeps
    // it inside the clip.
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  p.restore();
}

void TQlGrid::PaintKind(QPainter& p, int col, int row, const QRect& r) {
  const QColor behind = ToQColor(row < fixedRows ? FixedColor : BackColor);
  switch (KindOf(col, row)) {
    case CellKind::Color: {
      // A square as high as the cell, at its right end and inset by one pixel. With a right edge
      // of 99 and a height of 20 it starts at 80, and after the inset covers 81 to 98.
      QRect square = QRect(r.right() + 1 - r.height(), r.top(), r.height(), r.height()).adjusted(1, 1, -1, -1);
      p.fillRect(square, ToQColor(CellColourValue(CellText(col, row))));
      p.setPen(Qt::black);
      p.drawRect(square.adjusted(0, 0, -1, -1));
      break;
    }
    case CellKind::Bitmap: {
      QPixmap picture = CellPicture(CellText(col, row));
      if (picture.isNull()) break;
      // Painting can change the layout here: the row grows to the picture's height and does not
      // shrink again for a smaller one. The rectangle in hand keeps its old height, so this pass
      // still centres the picture in that.
      if (RowHeight(row) < picture.height()) SetRowHeight(row, picture.height());
      QRect place(QPoint(), picture.size());
      place.moveCenter(r.center());
      p.fillRect(place & r, behind);
      p.drawPixmap(place.topLeft(), picture);
      break;
    }
    case CellKind::Control: {
      if (CellDataText(col, row).empty()) break;
      const QPixmap& arrow = SuiteArrow();
      // The arrow starts 16 pixels from the right, the same strip that InButtonZone tests for
      // clicks. With a right edge of 99 both begin at 84, so the two widths must change together.
      QRect place(r.right() + 1 - 16, r.top() + (r.height() - arrow.height()) / 2, arrow.width(), arrow.height());
      p.fillRect(place, behind);
      p.drawPixmap(place.topLeft(), arrow);
      break;
    }
    case CellKind::None:
      break;
  }
}
