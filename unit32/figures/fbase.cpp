/*
 * Turns a form record into the state of a figure and paints it. Load passes the record through the
 * virtual setters, so a derived figure reacts to each value; it branches on Kind, which therefore
 * has to be set before. Setters store their value and ask for a repaint; paintEvent then calls the
 * virtual Draw and, when a level is set, DrawLevel on an image of that drawing. The flood fill at
 * the end also serves derived figures that compute their own seed and row.
 */
#include "unit32/figures/fbase.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/codepage.h"
#include "unit32/controls/recordfields.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"

namespace {

bool IsBar(uint8_t kind) { return kind == KindBarV || kind == KindBarH; }

// The kinds whose surface FBase's level fill floods.
bool HasLevelSurface(uint8_t kind) {
  switch (kind) {
    case KindRectang: case KindRoundRec: case KindCircle: case KindEllipse:
    case KindFrame: case KindSupp: case KindShade:
      return true;
    default:
      return false;
  }
}

}  // namespace

FBase::FBase(QWidget* parent) : QWidget(parent), HmiObject(this) {
  Style = PenWidth;
  setFocusPolicy(Qt::NoFocus);
}

// Defaults are applied only when the kind changes, so setting the same kind again keeps colours
// given since. The fields are written directly, with one repaint at the end.
void FBase::SetKind(uint8_t kind) {
  if (kind == Kind) return;
  Kind = kind;
  switch (kind) {
    case KindFrame:
    case KindSupp:
    case KindShade:
      BackColor = clBtnFace;
      ForeColor = clBlack;
      Filled = true;
      break;
    case KindBarV:
    case KindBarH:
      FigureValue = 0;
      Direction = false;
      BackColor = 0x0000FF;
      Filled = true;
      break;
    default:
      break;
  }
  Repaint();
}

void FBase::SetForeColor(uint32_t colour) {
  HmiObject::SetForeColor(colour);
  Repaint();
}

void FBase::SetBackColor(uint32_t colour) {
  HmiObject::SetBackColor(colour);
  Repaint();
}

void FBase::SetText(const std::u16string& text) {
  if (text == SourceText) return;
  SourceText = text;
  ShownText = Translate(text);
  // A text whose translation is empty is shown as it stands in the source.
  if (ShownText.empty()) ShownText = SourceText;
  Repaint();
}

void FBase::SetValue(long double value) {
  // A level bar holds 0 to 100: what it cannot draw it does not keep either.
  if (IsBar(Kind)) value = std::clamp(value, 0.0L, 100.0L);
  // The comparison uses the clamped value: a bar at 100 that is given 250 returns here. While
  // FirstPassFlag is set, an unchanged value is repainted too.
  if (value == FigureValue && !FirstPassFlag) return;
  FigureValue = value;
  Repaint();
}

void FBase::SetAngle(int degrees) {
  if (degrees == Angle) return;
  if (Kind == KindText || Kind == KindValue) {
    while (degrees > 359) degrees -= 360;
    // Whole turns are gone by now: 725 becomes 5.
    Angle = degrees;
    UpdateTextLayout();
  } else {
    Angle = degrees;
  }
  Repaint();
}

void FBase::SetFilled(bool filled) {
  Filled = filled;
  Repaint();
}

void FBase::SetDirection(bool direction) {
  Direction = direction;
  Repaint();
}

void FBase::SetLevel(int32_t percent, uint32_t colour) {
  LevelEnabled = percent != 0;
  LevelPercent = percent;
  LevelColor = colour;
  Repaint();
}

void FBase::Load(const AttributsFig& r) {
  // Goes in before the font setters below: each of them lays a text out again, and only alignment
  // 1 keeps the record's width then.
  if (r.optionE) SetTextAlignment(1);
  Flags = r.flags;
  GroupNumber = r.group;
  std::string text = r.text;
  // A picture keeps the bare file name, what follows the last separator or drive colon. Without
  // any of them npos + 1 wraps to 0 and the whole text stays.
  if (Kind == KindBmp) text = text.substr(text.find_last_of("\\/:") + 1);
  SetText(platform::ansiToWide(text));
  StyleByte = r.style;
  int left = r.left, top = r.top, right = r.right, bottom = r.bottom;
  // Taken before the swaps, which lose the drawing direction: corners (50,10) and (10,40) give
  // false, and bounds at (10,10) of 40 by 30.
  Direction = right >= left && bottom >= top;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  DesignBounds = QRect(left, top, right - left, bottom - top);
  // A horizontal or vertical line is as thick as its pen: with no height (width) it would show nothing.
  if (Kind == KindLine) {
    const int thickness = std::max<int>(1, r.penWidth);
    if (DesignBounds.height() == 0) DesignBounds.setHeight(thickness);
    if (DesignBounds.width() == 0) DesignBounds.setWidth(thickness);
  }
  setGeometry(DesignBounds);
  SetForeColor(r.foreColor);
  DesignForeColor = r.foreColor;
  SetBackColor(r.backColor);
  DesignBackColor = r.backColor;
  SetFilled(r.filled);
  PenWidth = r.penWidth;
  Style = PenWidth;
  PenStyle = r.penStyle;
  SetFontName(r.fontName);
  SetFontHeight(r.fontHeight);
  SetFontStyle(RecordFontStyle(r));
  SetPage(r.page);
  Align = r.align;
  if (r.optionE) SetTextAlignment(1);
  // For a picture the record's angle field carries the picture mode.
  if (Kind == KindBmp) SetPictureMode(int32_t(r.angle));
  else SetAngle(r.angle);
}

// Page 0 means every page.
bool FBase::OnCurrentPage() const { return Page == 0 || Page == FormPageOf(this); }

void FBase::paintEvent(QPaintEvent*) {
  if (!OnCurrentPage()) return;
  if (!LevelEnabled || LevelPercent == 0) {
    QPainter p(this);
    if (!Draw(p)) return;
    PaintRunObject(p);
    return;
  }
  // The level fill floods what the figure drew, so the figure draws into an image first.
  QImage drawing(size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels; cleared ones also give an unfilled figure one uniform
  // surface to flood.
  drawing.fill(Qt::transparent);
  {
    // This painter ends with the block, before DrawLevel changes the pixels directly.
    QPainter p(&drawing);
    if (!Draw(p)) return;
    PaintRunObject(p);
  }
  DrawLevel(drawing);
  QPainter(this).drawImage(0, 0, drawing);
}

// Accepting the press keeps it from the parent and makes the figure receive the moves and the
// release that follow.
void FBase::mousePressEvent(QMouseEvent* event) { event->accept(); }

void FBase::DrawLevel(QImage& drawing) {
  if (!HasLevelSurface(Kind)) return;
  int w = width(), h = height() - PenWidth;
  // With a height of 102 and a pen of 2, h is 100 and a level of 30 percent gives row 70. The cap
  // at h - 2 keeps the row above the seed at h - 1, even for 1 percent.
  int row = h - h * LevelPercent / 100;
  if (row > h - 2) row = h - 2;
  QPoint seed(w / 2, h - 1);
  if (!drawing.rect().contains(seed)) return;
  FillToLevel(drawing, seed, drawing.pixel(seed), row, LevelPercent, LevelColor);
}

void FBase::Repaint() {
  if (isVisible() && Kind != 0) update();
}

QPen FBase::FigurePen() const {
  static const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                        Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
  Qt::PenStyle style = PenStyle < std::size(styles) ? styles[PenStyle] : Qt::SolidLine;
  // Without a pen width the outline is one pixel in the back colour; Qt would draw a pen of width
  // 0 one pixel wide as well, not leave it out.
  if (PenWidth == 0) return QPen(ToQColor(BackColor), 1, style);
  return QPen(ToQColor(ForeColor), PenWidth, style);
}

QBrush FBase::FigureBrush() const { return Filled ? QBrush(ToQColor(BackColor)) : QBrush(Qt::NoBrush); }

uint8_t FormPageOf(const QWidget* figure) {
  HmiForm* form = FormOf(const_cast<QWidget*>(figure));
  return form ? form->CurrentPage : 0;
}

// Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
long RoundHalfEven(long double value) { return std::lrint(value); }

void FloodFillSurface(QImage& image, QPoint seed, QRgb surface, QRgb fill) {
  // Equal surface and fill must stop here: filled pixels would still count as surface and the loop
  // would never end.
  if (!image.rect().contains(seed) || surface == fill || image.pixel(seed) != surface) return;
  std::vector<QPoint> stack{seed};
  while (!stack.empty()) {
    QPoint at = stack.back();
    stack.pop_back();
    int y = at.y(), left = at.x(), right = at.x();
    // A run can be pushed from more than one neighbouring span, so it may be filled already.
    if (image.pixel(left, y) != surface) continue;
    while (left > 0 && image.pixel(left - 1, y) == surface) --left;
    while (right + 1 < image.width() && image.pixel(right + 1, y) == surface) ++right;
    for (int x = left; x <= right; ++x) image.setPixel(x, y, fill);
    for (int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= image.height()) continue;
      // One point is pushed for each run of surface pixels beside the span; the run is widened to
      // both sides when it is popped.
      for (int x = left; x <= right; ++x)
        if (image.pixel(x, ny) == surface && (x == left || image.pixel(x - 1, ny) != surface))
          stack.push_back(QPoint(x, ny));
    }
  }
}

void FillToLevel(QImage& image, QPoint seed, QRgb surface, int row, int32_t percent, uint32_t colour) {
  QRgb fill = ToQColor(colour).rgb();
  bool separated = percent < 100 && row >= 0 && row < image.height();
  std::vector<QRgb> saved;
  if (separated) {
    // The separating row takes a colour that is neither the surface nor the fill, and comes back after.
    QRgb mark = qRgb(qRed(surface) ^ 0x80, qGreen(fill) ^ 0x80, qBlue(surface) ^ 0x80);
    // The mark differs from the surface in the top bit of red and from the fill in that of green,
    // so the flood cannot cross the row. The whole width is saved, since the flood could pass
    // through any gap.
    for (int x = 0; x < image.width(); ++x) saved.push_back(image.pixel(x, row)), image.setPixel(x, row, mark);
  }
  FloodFillSurface(image, seed, surface, fill);
  if (separated)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, row, saved[size_t(x)]);
}
