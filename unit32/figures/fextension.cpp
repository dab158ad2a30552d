#include "unit32/figures/fextension.h"

#include <QPainter>

#include "unit32/engine/colors.h"

FExtension::FExtension(QWidget* parent) : FBase(parent) {
  FontName.clear();
  FontStyle = 0;
}

void FExtension::SetKind(uint8_t kind) {
  if (kind == Kind) return;
  Kind = kind;
  switch (kind) {
    case KindGroup:
      BackColor = 0x8000000A;
      SetForeColor(0x80000002);
      break;
    case KindButton:
    case KindXPButton:
      BackColor = clBtnFace;
      Filled = true;
      Latching = false;
      return;
    case KindNoteBook:
    case KindTabSet:
      BackColor = clBtnFace;
      ForeColor = clBlack;
      Filled = true;
      break;
    default:
      break;
  }
  Repaint();
}

void FExtension::SetText(const std::u16string& text) {
  if (Kind == KindBmp) {
    if (text == SourceText) return;
    SourceText = ShownText = text;
    Repaint();
    return;
  }
  FBase::SetText(text);
  if (Kind == KindText || Kind == KindValue) UpdateTextLayout();
}

void FExtension::SetTextAlignment(uint8_t alignment) {
  TextAlignment = alignment;
  if (Kind == KindText || Kind == KindValue) UpdateTextLayout();
  Repaint();
}

void FExtension::UpdateTextLayout() {
  if (Kind != KindText || ShownText.empty() || ShownText.find(u'#') != std::u16string::npos) return;
  QFontMetrics m(font());
  QString text = QString::fromStdU16String(ShownText);
  int w = TextAlignment == 1 ? width() : m.horizontalAdvance(text), h = m.height();
  if (Angle != 0) {
    double a = Angle * 3.14159265358979323846 / 180;
    resize(h + int(std::lround(std::abs(std::cos(a)) * w)), h + int(std::lround(std::abs(std::sin(a)) * w)));
  } else {
    resize(w, h);
  }
}

void FExtension::Draw(QPainter& p) {
  p.setPen(FigurePen());
  p.setBrush(FigureBrush());
  switch (Kind) {
    case KindText: DrawText(p); break;
    case KindButton: DrawButton(p); break;
    case KindPolyLine:
    case KindPolyGon: DrawPoints(p); break;
    default: break;
  }
}

void FExtension::DrawText(QPainter& p) {
  p.setFont(font());
  p.setPen(ToQColor(ForeColor));
  QString text = QString::fromStdU16String(ShownText);
  if (text.contains('#')) {
    p.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
               text.replace('#', ' '));
  } else {
    p.drawText(rect(), (TextAlignment == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, text);
  }
}

void FExtension::DrawButton(QPainter& p) {
  int w = width(), h = height();
  p.setPen(Qt::black);
  if (Filled || Hover) {
    p.setPen(ToQColor(BackColor));
    p.setBrush(ToQColor(BackColor));
    p.drawRect(0, 0, w - 1, h - 1);
    QColor light = Qt::white, dark(0x80, 0x80, 0x80);
    if (!PressedLook) {
      p.setPen(light);
      p.drawLine(0, 0, w - 1, 0);
      p.drawLine(0, 0, 0, h - 1);
      p.setPen(dark);
      p.drawLine(w - 2, h - 2, w - 2, 1);
      p.drawLine(1, h - 2, w - 2, h - 2);
    } else {
      p.setPen(dark);
      p.drawLine(1, 1, w - 1, 1);
      p.drawLine(1, 1, 1, h - 1);
      p.setPen(light);
      p.drawLine(1, h - 1, w - 1, h - 1);
      p.drawLine(w - 1, h - 1, w - 1, 1);
    }
  }
  if (ShownText.empty() || RunObject) return;
  p.setFont(font());
  p.setPen(ToQColor(ForeColor));
  int shift = PressedLook ? 2 : 0;
  p.setClipRect(2, 2, w - 4, h - 4);
  p.drawText(QRect(2 + shift, shift, w - 4, h), Qt::AlignCenter, QString::fromStdU16String(ShownText));
}

void FExtension::DrawPoints(QPainter& p) {
  if (Kind == KindPolyGon) p.drawPolygon(Points.data(), PointCount);
  else p.drawPolyline(Points.data(), PointCount);
}
