#include "editors/ladder/view/ladderpaint.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "editors/ladder/cadrelad.h"
#include "platform/codepage.h"
#include "unit32/engine/colors.h"
#include "unit32/engine/programglobals.h"

namespace {

const QColor Blue = ToQColor(0xFF0000);
const QColor Red = ToQColor(0x0000FF);
const QColor Navy = ToQColor(0x800000);
const QColor Maroon = ToQColor(0x000080);
const QColor Purple = ToQColor(0x800080);
const QColor Grey = ToQColor(0x808080);
const QColor Face = ToQColor(0xD6D6D6);
const QColor Peach = ToQColor(12308991);
const QColor Orange = ToQColor(0x0080FF);

QString Wide(const std::string& ansi) { return QString::fromStdU16String(platform::ansiToWide(ansi)); }

QString Capitalised(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

bool IsContact(uint8_t k) {
  return k == lk::OpenContact || k == lk::ClosedContact || k == lk::RisingEdge || k == lk::FallingEdge;
}

bool IsPinText(uint8_t connection) { return connection != lc::Power && connection != lc::NoPin; }

// Pixels a text keeps clear of each side of its cell.
constexpr int SideClear = 2;

// One cell's drawing state: the painter, the cell's measures and the fonts of the zoom.
class CellPainter {
 public:
  CellPainter(QPainter& p, const Cellule& cell, bool live)
      : p_(p), c_(cell), live_(live), print_(cell.PrintMode), W(cell.Width), H(cell.Height), F(cell.Height / 2),
        cx(cell.Width / 2), TH(cell.TextHeight) {
    const TCadreLad* grid = cell.Grid;
    const ZoomGeometry& g = grid ? grid->Geometry() : InitialZoomGeometry(2);
    I = g.PinInset;
    zoom_ = grid ? grid->ZoomLevel : 2;
    // The print layout draws in the page's own font (its size is the page's, preview scale included).
    if (zoom_ == PrintZoomLevel) {
      font_ = p.font();
    } else {
      font_ = QFont("Arial");
      font_.setPointSize(std::max(1, g.FontSize));
    }
    showGrid_ = grid && grid->ShowGrid;
  }

  void Draw();

 private:
  QColor Ink(const QColor& colour) const { return print_ ? QColor(Qt::black) : colour; }
  void Pen(const QColor& colour, int width = 1) { p_.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap)); }
  void Line(int x1, int y1, int x2, int y2) { p_.drawLine(x1, y1, x2, y2); }

  // Sets the font (condensed when the text is wider than room) and draws the text with its top at y:
  // from x (left), ending at x (right) or centred on x.
  enum Align { Left, Right, Centre };
  void Text(const QString& text, int x, int y, Align align, const QColor& colour, bool italic = false, int room = -1);
  void Contact();
  void Coil();
  void Block();
  void SegmentStart();
  void Comment();
  void ProgramBox();
  void OperandAndMnemonic();
  void Links();
  void Marks();
  bool BlockSelected() const;

  QPainter& p_;
  const Cellule& c_;
  bool live_, print_;
  int W, H, F, cx, TH, I = 0, zoom_ = 2;
  QFont font_;
  bool showGrid_ = false;
};

void CellPainter::Text(const QString& text, int x, int y, Align align, const QColor& colour, bool italic, int room) {
  QFont f = font_;
  f.setItalic(italic);
  QFontMetrics m(f, p_.device());
  // What the text covers: its advance, or its ink where a slanted letter reaches beyond it.
  auto extent = [&text](const QFontMetrics& metrics) {
    const QRect ink = metrics.boundingRect(text);
    return std::max(ink.right() + 1, metrics.horizontalAdvance(text)) - std::min(ink.left(), 0);
  };
  if (room < 0) room = W - 2 * SideClear;
  if (zoom_ != 0 && extent(m) > room) {
    // Condensed: the average character width from 11 (40 in print layout) down until the text fits.
    int average = std::max(1, m.averageCharWidth());
    for (int width = print_ ? 40 : 11; width >= 1; --width) {
      f.setStretch(std::clamp(100 * width / average, 1, 4000));
      m = QFontMetrics(f, p_.device());
      if (extent(m) <= room) break;
    }
  }
  int w = m.horizontalAdvance(text);
  int left = align == Left ? x : align == Right ? x - w : x - w / 2;
  if (align == Centre) {
    // A centred text keeps clear of the cell's sides, where the rails and the vertical links run.
    const QRect ink = m.boundingRect(text);
    left = std::min(left, W - SideClear - std::max(ink.right() + 1, w));
    left = std::max(left, SideClear - std::min(ink.left(), 0));
  }
  p_.setFont(f);
  p_.setPen(Ink(colour));
  p_.drawText(left, y + m.ascent(), text);
}

void CellPainter::Draw() {
  p_.setRenderHint(QPainter::Antialiasing, false);
  p_.setBrush(Qt::NoBrush);
  uint8_t k = c_.Kind;
  if (live_ && c_.LiveState) {
    p_.fillRect(1, F - c_.SymbolHalfHeight, W - 1, 2 * c_.SymbolHalfHeight, ToQColor(LadderHighlightColor));
  }
  Pen(Qt::black);
  if (IsContact(k)) Contact();
  else if (lk::IsCoilKind(k)) Coil();
  else if (lk::IsBlockKind(k)) Block();
  else if (k == lk::Wire) Line(0, F, W, F);
  else if (k == lk::SegmentStart) SegmentStart();
  else if (k == lk::Comment) Comment();
  else if (k == lk::ProgramBox) ProgramBox();
  if (IsContact(k) || lk::IsCoilKind(k) || k == lk::Branch) OperandAndMnemonic();
  Links();
  Marks();
}

void CellPainter::Contact() {
  int sw = c_.SymbolHalfWidth, sh = c_.SymbolHalfHeight;
  Line(0, F, cx - sw, F);
  Line(cx + sw, F, W, F);
  p_.fillRect(cx - sw - 1, F - sh, 2, 2 * sh + 1, Qt::black);
  p_.fillRect(cx + sw, F - sh, 2, 2 * sh + 1, Qt::black);
  if (c_.Kind == lk::ClosedContact) Line(cx - sw, F - sh, cx + sw, F + sh);
  if (c_.Kind == lk::RisingEdge || c_.Kind == lk::FallingEdge)
    Text(c_.Kind == lk::RisingEdge ? "P" : "N", cx, F - TH / 2, Centre, Qt::black);
}

void CellPainter::Coil() {
  int sw = c_.SymbolHalfWidth, sh = c_.SymbolHalfHeight, r = sh + 2;
  Line(0, F, cx - sh - 2, F);
  Line(cx + sh + 2, F, W, F);
  if (c_.CoilColumn) Line(W - 1, 0, W - 1, H);
  Pen(Qt::black, 2);
  p_.drawEllipse(QPoint(cx, F), r, r);
  // The circle's top and bottom are covered, leaving its two side arcs.
  p_.fillRect(cx - sw, F - r - 2, 2 * sw + 1, 2 * r + 5, p_.background());
  Pen(Qt::black);
  if (c_.Kind == lk::SetCoil || c_.Kind == lk::ResetCoil)
    Text(c_.Kind == lk::SetCoil ? "S" : "R", cx, F - TH / 2, Centre, Qt::black);
}

void CellPainter::Block() {
  bool right = lk::IsBlockRight(c_.Kind);
  bool first = c_.Kind == lk::BlockEntry || c_.Kind == lk::BlockFirstOutput;
  int top = first ? 2 : 0, bottom = c_.BlockLastRow ? H - 2 : H;
  int left = right ? 0 : I, faceRight = right ? W - I : W;
  if (!print_) p_.fillRect(left, top, faceRight - left, bottom - top, Face);
  Pen(Qt::black);
  if (right) Line(faceRight - 1, top, faceRight - 1, bottom);
  else Line(left, top, left, bottom);
  if (first) Line(left, top, faceRight - 1, top);
  if (c_.BlockLastRow) Line(left, bottom, faceRight - 1, bottom);

  if (c_.Kind == lk::BlockEntry) {
    Line(0, F, I, F);
    QString name = Wide(c_.BlockType);
    int room = W - I - 4;
    if (!print_) Text(name, I + 3, top + 2, Left, Qt::white, false, room);
    Text(name, I + 2, top + 1, Left, Maroon, false, room);
  }
  if (c_.Kind == lk::BlockInput && c_.Connection != lc::NoPin) {
    Text(Capitalised(Wide(c_.InputName)), I + 2, F - TH, Left, Qt::black, false, W - I - 4);
    if (c_.Connection == lc::Power) {
      Line(0, F, I, F);
    } else if (live_ && !c_.LiveText.empty()) {
      Text(Wide(c_.LiveText), I, F, Left, Navy, false, W - I - 2);
    } else {
      Text(Capitalised(Wide(c_.Operand.empty() ? c_.PinVariable : c_.Operand)), I + 2, F, Left, Red, false, W - I - 4);
    }
  }
  if (right && c_.Connection != lc::NoPin) {
    int shift = first ? TH / 3 : 0;
    Text(Capitalised(Wide(c_.OutputName)), W - I - 2, F - TH + shift, Right, Qt::black, false, W - I - 4);
    if (c_.Connection == lc::Power) {
      Line(W - I, F, W, F);
    } else if (live_ && !c_.LiveText.empty()) {
      // The value in the operand's place, as on an input pin: both would overlap in the face.
      Text(Wide(c_.LiveText), W - I - 2, F + shift, Right, Navy, false, W - I - 4);
    } else {
      Text(Capitalised(Wide(c_.Operand.empty() ? c_.PinVariable : c_.Operand)), W - I - 2, F + shift, Right, Blue,
           false, W - I - 4);
    }
  }
  // A negated Boolean pin or power input: a small white circle on the wire at the face's edge.
  if (c_.Negated && c_.Connection == lc::Power) {
    int r = std::max(2, c_.SymbolHalfHeight / 2);
    Pen(Qt::black);
    p_.setBrush(Qt::white);
    p_.drawEllipse(QPoint(right ? W - I + r : I - r, F), r, r);
    p_.setBrush(Qt::NoBrush);
  }
}

void CellPainter::SegmentStart() {
  QString label = "Segment : " + QString::number(c_.SegmentNumber);
  int w = QFontMetrics(font_, p_.device()).horizontalAdvance(label + "W");
  QRect box(0, F - (TH + 4) / 2, w, TH + 4);
  p_.setBrush(print_ ? QColor(Qt::white) : Peach);
  p_.drawRoundedRect(box, 5, 5);
  p_.setBrush(Qt::NoBrush);
  Text(label, 5, F - TH / 2, Left, Qt::black, false, 1 << 20);  // the box is as wide as the label
}

void CellPainter::Comment() {
  if (c_.Operand.empty()) return;
  QString text = QString::fromStdU16String(c_.DisplayText);
  if (c_.LastColumn && print_) {
    QFont f = font_;
    f.setItalic(true);
    p_.setFont(f);
    p_.setPen(Qt::black);
    p_.drawText(QRect(I, 0, W - I, 3 * H), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return;
  }
  int x = c_.LastColumn ? c_.MarkSize : 2;
  Text(text, x, F - TH / 2, Left, Purple, true, 1 << 20);
}

void CellPainter::ProgramBox() {
  int q = I / 4;
  Line(0, F, q, F);
  Line(W - q, F, W, F);
  QRect face(q, q, W - 2 * q, H - 2 * q);
  if (!print_) p_.fillRect(face, Face);
  p_.drawRect(face.adjusted(0, 0, -1, -1));
  if (!print_) {
    Pen(Qt::white);
    Line(q + 1, q + 1, face.right() - 1, q + 1);
    Line(q + 1, q + 1, q + 1, face.bottom() - 1);
  }
  Text("Prog" + QString::number(c_.ProgramNumber), 3 * I / 4, F - TH / 2, Left, Qt::black);
}

// The operand above the symbol and the mnemonic below it stay inside the cell, closer to the symbol
// where the font leaves less room than their gap of 3 pixels, and the mnemonic keeps the cell's last
// row clear (an underscore or a descender fills the font's last row): it never runs into the operand of
// the cell below.
void CellPainter::OperandAndMnemonic() {
  int sh = c_.SymbolHalfHeight;
  if (!c_.LastColumn && !c_.Operand.empty()) {
    QString operand = Capitalised(Wide(c_.Operand));
    if (IsPinText(c_.Connection))
      Text(operand, W - c_.MarkSize, F - TH, Right, Blue);
    else
      Text(operand, cx, std::max(0, F - sh - 3 - TH), Centre, Blue);
  }
  if (!c_.Mnemonic.empty())
    Text(Wide(c_.Mnemonic.substr(0, 9)), cx, std::min(F + sh + 3, H - TH - 1), Centre, Purple, true);
}

void CellPainter::Links() {
  Pen(Qt::black);
  if (c_.VerticalLink) Line(W - 1, F, W - 1, H);
  if (c_.Up && c_.Up->VerticalLink) Line(W - 1, 0, W - 1, F);
  if (c_.FirstColumn && c_.Kind != lk::SegmentStart) Line(0, 0, 0, H);
}

bool CellPainter::BlockSelected() const {
  bool right = lk::IsBlockRight(c_.Kind);
  const Cellule* top = &c_;
  while (top->Up && (top->Kind == lk::BlockInput || top->Kind == lk::BlockOutput)) top = top->Up;
  for (const Cellule* row = right ? top->Left : top; row; row = row->Down) {
    if (row->Selected || (row->Right && row->Right->Selected)) return true;
    if (row->BlockLastRow || !lk::IsBlockKind(row->Kind)) break;
  }
  return false;
}

void CellPainter::Marks() {
  if (print_) return;
  int m = c_.MarkSize;
  if (c_.IsCurrent) {
    int x = 0;
    if (c_.Kind == lk::BlockInput && IsPinText(c_.Connection)) x = I;
    if (lk::IsBlockRight(c_.Kind)) x = W - I - m;
    p_.fillRect(x, F - m / 2, m, m, Blue);
  }
  bool block = lk::IsBlockKind(c_.Kind);
  if (block ? BlockSelected() : c_.Selected) {
    Pen(Grey);
    bool right = lk::IsBlockRight(c_.Kind);
    bool first = c_.Kind == lk::BlockEntry || c_.Kind == lk::BlockFirstOutput;
    bool drawLeft = !block || !right, drawRight = !block || right;
    bool drawTop = !block || first, drawBottom = !block || c_.BlockLastRow;
    if (drawLeft) Line(0, 0, 0, H - 1);
    if (drawRight) Line(W - 1, 0, W - 1, H - 1);
    if (drawTop) Line(0, 0, W - 1, 0);
    if (drawBottom) Line(0, H - 1, W - 1, H - 1);
    auto handle = [&](bool show, int x, int y) {
      if (show) p_.fillRect(x - m / 2, y - m / 2, m, m, Orange);
    };
    handle(drawLeft && drawTop, 0, 0);
    handle(drawRight && drawTop, W - 1, 0);
    handle(drawLeft && drawBottom, 0, H - 1);
    handle(drawRight && drawBottom, W - 1, H - 1);
  }
  if (showGrid_ && c_.IsEmpty() && !c_.FirstColumn && !(c_.Left && c_.Left->Kind == lk::SegmentStart)) {
    Pen(Qt::black);
    Line(0, F, 4, F);
    Line(2, F - 2, 2, F + 2);
  }
}

}  // namespace

void DrawLadderCell(QPainter& painter, const Cellule& cell, bool live) {
  painter.save();
  CellPainter(painter, cell, live).Draw();
  painter.restore();
}
