/*
 * Keeps the size, page and pressed look of the extended figures in step with their contents.
 * Changes of text, value, font, alignment or angle lead to UpdateTextLayout, which resizes text
 * and value figures; pictures are sized by FitPicture, and polylines and polygons by RotatePoints.
 * A press on a tab sets the form's CurrentPage and then shows or hides the figures beside the
 * strip. The setters branch on Kind, so it has to be set first.
 */
#include "unit32/figures/fextension.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/codepage.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/figures/valuetext.h"

FExtension::FExtension(QWidget* parent) : FBase(parent) {
  FontName.clear();
  FontStyle = 0;
}

// Stands in for FBase::SetKind without calling it, so the defaults of panels and bars do not apply
// here.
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
    case KindBmp:
      // Draw gives up on a picture whose format is None.
      if (Picture.format == FigurePicture::None) Picture.format = FigurePicture::Bitmap;
      break;
    case KindNoteBook:
    case KindTabSet:
      BackColor = clBtnFace;
      ForeColor = clBlack;
      Filled = true;
      TabCount = 4;
      break;
    default:
      break;
  }
  Repaint();
}

void FExtension::SetText(const std::u16string& text) {
  if (Kind == KindBmp) {
    if (text == SourceText) return;
    // A picture's text is a file name, so it bypasses the translation in FBase::SetText.
    SourceText = ShownText = text;
    LoadPicture();
    Repaint();
    return;
  }
  FBase::SetText(text);
  UpdateTextLayout();
}

void FExtension::SetValue(long double value) {
  FBase::SetValue(value);
  UpdateTextLayout();
}

void FExtension::SetAngle(int degrees) {
  if (Kind != KindPolyLine && Kind != KindPolyGon) {
    FBase::SetAngle(degrees);
    return;
  }
  if (degrees == Angle) return;
  Angle = degrees;
  // A record's angle arrives before the points (they follow the record): the creator rotates them then.
  if (PointCount) RotatePoints(degrees);
  Repaint();
}

void FExtension::SetTextAlignment(uint8_t alignment) {
  TextAlignment = alignment;
  UpdateTextLayout();
  Repaint();
}

void FExtension::SetPictureMode(int32_t mode) {
  if (mode == PictureMode) return;
  PictureMode = mode;
  FitPicture();
  Repaint();
}

void FExtension::SetLatching(bool latching) {
  if (latching == Latching) return;
  Latching = latching;
  Repaint();
}

void FExtension::SetTabCount(uint8_t count) {
  TabCount = count;
  StyleByte = count;
  Repaint();
}

void FExtension::Load(const AttributsFig& r) {
  FBase::Load(r);
  if (Kind == KindNoteBook || Kind == KindTabSet) {
    SetTabCount(r.pageCount);
    StyleByte = r.style;
    // SetTabCount has overwritten StyleByte with the count, so the record's style is put back.
    // CurrentTabWidth divides by it, hence the count in place of 0.
    if (StyleByte == 0) StyleByte = TabCount;
    HmiForm* form = FormOf(this);
    if (!form) form = CurrentForm;
    // Loading a strip turns the form to the strip's own page, which selects its first tab.
    if (form) form->CurrentPage = Page;
    setVisible(true);
  }
  // FBase::Load sets the record's geometry after SetText has loaded the picture, so the picture's
  // size must be applied again.
  FitPicture();
}

void FExtension::SetFontName(const std::string& name) {
  FBase::SetFontName(name);
  UpdateTextLayout();
}

void FExtension::SetFontStyle(uint8_t style) {
  FBase::SetFontStyle(style);
  UpdateTextLayout();
}

void FExtension::SetFontHeight(int height) {
  FBase::SetFontHeight(height);
  UpdateTextLayout();
}

std::u16string FExtension::ValueText() const {
  return platform::ansiToWide(FormatFixed(FigureValue, StyleByte));
}

void FExtension::UpdateTextLayout() {
  if (Kind != KindText && Kind != KindValue) return;
  // A text with '#' keeps its size: it is wrapped inside the figure's rectangle when drawn.
  if (Kind == KindText && ShownText.find(u'#') != std::u16string::npos) return;
  QString text = QString::fromStdU16String(Kind == KindText ? ShownText : ValueText());
  if (text.isEmpty()) return;
  // Whole pixels that hold the text's exact extent, so that it never wraps; a text broken by "\n" takes
  // one line for each of its parts.
  QFontMetricsF m(font());
  const QStringList lines = text.split(u'\n');
  qreal widest = 0;
  for (const QString& line : lines) widest = std::max(widest, m.horizontalAdvance(line));
  // A right-aligned text keeps the figure's width, since its right edge is what must stay in
  // place.
  int w = TextAlignment == 1 ? width() : int(std::ceil(widest));
  // Two lines with a font height of 16 and a line spacing of 18 take 34 pixels.
  int h = int(std::ceil(m.height() + (lines.size() - 1) * m.lineSpacing()));
  if (Angle != 0) {
    double a = Angle * std::numbers::pi / 180;
    // The box holds the turned text plus one text height each way: 100 by 20 at 90 degrees becomes
    // 20 by 120.
    resize(h + int(RoundHalfEven(std::abs(std::cos(a)) * w)), h + int(RoundHalfEven(std::abs(std::sin(a)) * w)));
  } else {
    resize(w, h);
  }
}

void FExtension::LoadPicture() {
  if (PictureMode == 2) return;
  Picture = FindFigurePicture(platform::wideToUtf8(SourceText), Picture);
  FitPicture();
}

void FExtension::FitPicture() {
  if (Kind == KindBmp && TakesPictureSize(Picture, PictureMode)) resize(Picture.image.size());
}

void FExtension::RotatePoints(int degrees) {
  // The first rotation keeps the unrotated points and bounds. Later ones start from these again,
  // so rounding errors do not add up.
  if (FirstRotation) {
    SavedPoints = Points;
    StartBounds = RotationEnvelope = DesignBounds;
    FirstRotation = false;
  }
  const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  const double cx = RotationCentre.x(), cy = RotationCentre.y();
  int width = StartBounds.width(), height = StartBounds.height(), mx = 0, my = 0;
  for (size_t i = 0; i < PointCount; ++i) {
    double x = SavedPoints[i].x() - cx, y = SavedPoints[i].y() - cy;
    // With y pointing down, positive angles turn clockwise: about (10,10), the point (20,10) goes
    // to (10,20) at 90 degrees.
    Points[i] = QPoint(int(RoundHalfEven(cx + x * c - y * s)), int(RoundHalfEven(cy + x * s + y * c)));
    mx = std::min(mx, Points[i].x());
    my = std::min(my, Points[i].y());
    width = std::max(width, Points[i].x());
    height = std::max(height, Points[i].y());
  }
  // mx is 0 or the lowest negative x, so a width of 40 with a point at -15 gives 65, margin of 10
  // included.
  width = width + 10 - mx;
  height = height + 10 - my;
  const QRect old = geometry();
  // The difference between geometry and design bounds is how far the figure has been moved since;
  // it is carried over to the new place.
  int left = old.left() - DesignBounds.left() + StartBounds.left() + mx;
  int top = old.top() - DesignBounds.top() + StartBounds.top() + my;
  // The figure will take the envelope's edge where that lies further out, so the points must shift
  // by the difference: left 90 against an envelope at 80 turns mx from -15 into -25.
  if (left > RotationEnvelope.left()) mx -= left - RotationEnvelope.left();
  if (top > RotationEnvelope.top()) my -= top - RotationEnvelope.top();
  for (size_t i = 0; i < PointCount; ++i) Points[i] -= QPoint(mx, my);
  // The envelope keeps the outermost bounds the rotations have reached.
  int envLeft = RotationEnvelope.left(), envTop = RotationEnvelope.top();
  int envWidth = RotationEnvelope.width(), envHeight = RotationEnvelope.height();
  if (left > envLeft) std::swap(left, envLeft); else envLeft = left;
  if (top > envTop) std::swap(top, envTop); else envTop = top;
  if (width < envWidth) std::swap(width, envWidth); else envWidth = width;
  if (height < envHeight) std::swap(height, envHeight); else envHeight = height;
  RotationEnvelope = QRect(envLeft, envTop, envWidth, envHeight);
  // Design bounds move by as much as the geometry, which preserves the offset used above.
  DesignBounds = QRect(DesignBounds.left() + left - old.left(), DesignBounds.top() + top - old.top(), width, height);
  setGeometry(left, top, width, height);
}

bool FExtension::OnCurrentPage() const {
  if (Kind != KindNoteBook && Kind != KindTabSet) return FBase::OnCurrentPage();
  int page = FormPageOf(this);
  // A strip belongs to the pages of all its tabs; tied to its own page it would vanish as soon as
  // another tab was pressed.
  return page >= Page && page <= Page + TabCount;
}

int FExtension::CurrentTabWidth() const {
  // A width of 400 with StyleByte 4 gives 96. The 4 pixels taken off each tab leave room for the
  // slant of the last one, which ends at 392. A StyleByte of 0 must not reach the division.
  if (Kind == KindTabSet || Kind == KindNoteBook) return StyleByte ? width() / StyleByte - 4 : 0;
  return TabWidth;
}

// Works with the stored TabWidth, which the press handler refreshes first. Both edges count, and
// the later tab wins a shared one: with a width of 96, x 96 hits tab 1.
int FExtension::TabAt(QPoint at) const {
  int stripHeight = Kind == KindNoteBook ? 18 : height();
  int hit = -1;
  for (int k = 0; k < TabCount; ++k)
    if (at.x() >= k * TabWidth && at.x() <= (k + 1) * TabWidth && at.y() >= 0 && at.y() <= stripHeight) hit = k;
  return hit;
}

void FExtension::UpdatePageFigures() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  uint8_t page = FormPageOf(this);
  for (QObject* child : parent->children()) {
    auto* figure = dynamic_cast<FBase*>(child);
    if (!figure || figure == this || figure->Page == 0) continue;
    bool shown = figure->Page == page;
    // isVisibleTo leaves a hidden parent out of account, so the comparison also holds while the
    // form itself is not shown.
    if (figure->isVisibleTo(parent) != shown) figure->setVisible(shown);
  }
}

void FExtension::mousePressEvent(QMouseEvent* event) {
  FBase::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  if (IsButton()) {
    // A latching button toggles on each press; another one stays down until ReleaseLook.
    PressedLook = Latching ? !PressedLook : true;
    Repaint();
  } else if ((Kind == KindNoteBook || Kind == KindTabSet) && !tabGuard_) {
    // Keeps a press that arrives during the page change from starting another.
    tabGuard_ = true;
    TabWidth = CurrentTabWidth();
    int k = TabAt(event->position().toPoint());
    HmiForm* form = FormOf(this);
    if (k >= 0 && form) {
      // Must precede UpdatePageFigures, which reads the page back from the form. On a strip with
      // Page 3, tab 2 leads to page 5.
      form->CurrentPage = uint8_t(Page + k);
      UpdatePageFigures();
      form->update();
    }
    tabGuard_ = false;
  }
}

void FExtension::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) ReleaseLook();
}

void FExtension::mouseMoveEvent(QMouseEvent* event) {
  // While the button is held the figure keeps the mouse: leaving it shows as a move outside.
  if (!rect().contains(event->position().toPoint())) ReleaseLook();
}

void FExtension::enterEvent(QEnterEvent*) {
  if (!IsButton()) return;
  // DrawButton gives an unfilled button its face only while this is set.
  Hover = true;
  Repaint();
}

void FExtension::leaveEvent(QEvent*) {
  if (!IsButton()) return;
  Hover = false;
  ReleaseLook();
  Repaint();
}

void FExtension::ReleaseLook() {
  if (!IsButton() || Latching || !PressedLook) return;
  PressedLook = false;
  Repaint();
}
