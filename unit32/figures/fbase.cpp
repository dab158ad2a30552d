#include "unit32/figures/fbase.h"

#include <QPainter>
#include <algorithm>

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"

FBase::FBase(QWidget* parent) : QWidget(parent), HmiObject(this) { Style = PenWidth; }

void FBase::SetText(const std::u16string& text) {
  if (text == SourceText) return;
  SourceText = text;
  ShownText = Translate(text);
  if (ShownText.empty()) ShownText = SourceText;
  Repaint();
}

void FBase::SetValue(long double value) {
  if (value == FigureValue && !FirstPassFlag) return;
  FigureValue = value;
  Repaint();
}

void FBase::SetAngle(int degrees) {
  if (degrees == Angle) return;
  if (Kind == KindText || Kind == KindValue) {
    while (degrees > 359) degrees -= 360;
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

void FBase::Load(const AttributsFig& r) {
  if (r.optionE) SetTextAlignment(1);
  Flags = r.flags;
  GroupNumber = r.group;
  std::string text = r.text;
  if (Kind == KindBmp) text = text.substr(text.find_last_of("\\/:") + 1);
  SetText(platform::ansiToWide(text));
  StyleByte = r.style;
  int left = r.left, top = r.top, right = r.right, bottom = r.bottom;
  Direction = right >= left && bottom >= top;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  DesignBounds = QRect(left, top, right - left, bottom - top);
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
  SetFontStyle(uint8_t((r.bold ? FontBold : 0) | (r.italic ? FontItalic : 0) | (r.underline ? FontUnderline : 0) |
                       (r.strikeout ? FontStrikeOut : 0)));
  SetPage(r.page);
  Align = r.align;
  if (r.optionE) SetTextAlignment(1);
  if (Kind == KindBmp) SetPictureMode(int32_t(r.angle));
  else SetAngle(r.angle);
}

bool FBase::OnCurrentPage() const {
  return Page == 0 || (CurrentForm && Page == CurrentForm->CurrentPage);
}

void FBase::paintEvent(QPaintEvent*) {
  if (!OnCurrentPage()) return;
  QPainter p(this);
  Draw(p);
  PaintRunObject(p);
  DrawLevel(p);
}

void FBase::Repaint() {
  if (isVisible() && Kind != 0) update();
}

QPen FBase::FigurePen() const {
  static const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                        Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
  Qt::PenStyle style = PenStyle < std::size(styles) ? styles[PenStyle] : Qt::SolidLine;
  if (PenWidth == 0) return QPen(ToQColor(BackColor), 1, style);
  return QPen(ToQColor(ForeColor), PenWidth, style);
}

QBrush FBase::FigureBrush() const { return Filled ? QBrush(ToQColor(BackColor)) : QBrush(Qt::NoBrush); }
