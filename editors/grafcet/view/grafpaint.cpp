/*
 * Paints one cell's symbol by its Kind, then the overlays for the current cell, the selection and
 * the empty-cell cross. The connecting lines run along x = c and y = c, where c is half the cell
 * height, so the lines of adjacent cells meet at the borders. Branch and convergence kinds look at
 * the neighbours through the Kind helpers to decide which stubs to draw, so a change to one cell
 * can alter how the cells around it look.
 */
#include "editors/grafcet/view/grafpaint.h"

#include <QPainter>

#include "editors/grafcet/cadregraf.h"
#include "platform/codepage.h"

using grafcet::Cellule;

namespace {

// Toolkit colour values are 0x00BBGGRR.
QColor Colour(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

const QColor kSilver = Colour(0xC0C0C0);
// Red sits in the low byte: 0x0080FF gives red 255, green 128, blue 0.
const QColor kOrange = Colour(0x0080FF);
const QColor kNavy = Colour(0x800000);
const QColor kGrey = Colour(0x808080);
const QColor kPurple = Colour(0x800080);
const QColor kBlue = Colour(0xFF0000);

QString Wide(const std::string& ansi) { return QString::fromStdU16String(platform::ansiToWide(ansi)); }

// Links only carry the line on, so the branch kinds need the symbol that feeds them: with a step
// over two links, the result is the step's kind. When the links run to the top of the column,
// KindOf receives null.
int KindAboveThroughLinks(const Cellule& cell) {
  const Cellule* c = cell.UpCell;
  while (c && c->Kind == gkLink) c = c->UpCell;
  return Cellule::KindOf(c);
}

int KindBelow(const Cellule& cell) { return Cellule::KindOf(cell.DownCell); }
int KindLeft(const Cellule& cell) { return Cellule::KindOf(cell.LeftCell); }
bool BelowHoldsSymbol(const Cellule& cell) { return cell.DownCell && !cell.DownCell->IsEmpty(); }

void Line(QPainter& p, int x1, int y1, int x2, int y2) { p.drawLine(x1, y1, x2, y2); }

// The bars lie g above and below the centre line: with c = 20 and g = 4 they are at y = 16 and y =
// 24.
void DoubleBar(QPainter& p, int from, int to, int c, int g) {
  Line(p, from, c - g, to, c - g);
  Line(p, from, c + g, to, c + g);
}

void StepBox(QPainter& p, const Cellule& cell, const GrafZoomEntry& zoom, const GrafPaintOptions& o, int h, int c) {
  QColor edge = cell.Monochrome ? Qt::black : Qt::white;
  QColor fill = o.Live && cell.LiveActive ? kOrange : kSilver;
  auto box = [&](int inset) {
    QRect r(inset, inset, h - 2 * inset, h - 2 * inset);
    if (!cell.Monochrome) p.fillRect(r, fill);
    p.setPen(Qt::black);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, hence the -1
    // to keep the outline on the filled area.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // On colour cells the white top and left edges over the black outline give a raised look; on
    // monochrome cells they stay black.
    p.setPen(edge);
    Line(p, r.left(), r.top(), r.right(), r.top());
    Line(p, r.left(), r.top(), r.left(), r.bottom());
  };
  box(0);
  if (cell.Kind == gkInitialStep) box(zoom.InnerMargin);
  p.setPen(Qt::black);
  QRect number(0, c - cell.TextHeight / 2, h, cell.TextHeight + 2);
  p.drawText(number, Qt::AlignHCenter | Qt::AlignTop, Wide(cell.StepNumberText));
  if (o.PrintLayout) return;
  // With h = 40 and Width = 200 the frame starts at x = 45, y = 10 and is 145 by 20, ending h / 4
  // before the right edge.
  QRect actions(h + h / 8, h / 4, cell.Width - h / 4 - (h + h / 8), h - h / 4 - h / 4);
  p.setPen(kGrey);
  Line(p, h, c, actions.left(), c);
  p.drawRect(actions);
  p.setPen(kNavy);
  p.drawText(actions.adjusted(2, 0, -2, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, Wide(cell.Text));
}

}  // namespace

void PaintGrafcetCell(QPainter& p, const Cellule& cell, const GrafZoomEntry& zoom, const GrafPaintOptions& o) {
  int h = cell.Height;
  int c = h / 2;
  int g = cell.MarkerSize / 2 - 1;
  int w = cell.Width;
  p.save();
  QPen black(Qt::black, 1, Qt::SolidLine);
  p.setPen(black);
  p.setBrush(Qt::NoBrush);
  switch (cell.Kind) {
    case gkInitialStep:
    case gkStep:
      StepBox(p, cell, zoom, o, h, c);
      break;
    case gkTransition: {
      Line(p, c, 0, c, h);
      int half = o.PrintLayout ? zoom.InnerMargin : 3;
      p.setPen(QPen(Qt::black, 2));
      Line(p, c - half, c, c + half, c);
      QRect text(c + h / 4, 0, w - h / 4 - (c + h / 4), h);
      p.setPen(o.PrintLayout ? QColor(Qt::black) : kNavy);
      p.drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter,
                 Wide(o.PrintLayout ? cell.TransitionLabel : cell.Text));
      break;
    }
    case gkOrDivergence: {
      Line(p, c, c, w, c);
      int above = KindAboveThroughLinks(cell);
      // Without a step above there is no stub, and the cell joins the branch through its left
      // neighbour alone.
      if (above == gkInitialStep || above == gkStep) Line(p, c, 0, c, c);
      if (BelowHoldsSymbol(cell)) Line(p, c, c, c, h);
      if (KindLeft(cell) == gkOrDivergence) Line(p, 0, c, c, c);
      break;
    }
    case gkAndDivergence:
      DoubleBar(p, c, w, c, g);
      Line(p, c, BelowHoldsSymbol(cell) ? c + g : c - g, c, h);
      if (KindAboveThroughLinks(cell) == gkTransition && KindLeft(cell) != gkOrDivergence) Line(p, c, 0, c, c - g);
      if (KindLeft(cell) == gkAndDivergence) DoubleBar(p, 0, c, c, g);
      break;
    case gkAndConvergence:
      Line(p, c, 0, c, c - g);
      DoubleBar(p, c, w, c, g);
      if (KindLeft(cell) == gkAndConvergence) DoubleBar(p, 0, c, c, g);
      if (KindBelow(cell) == gkTransition) Line(p, c, c + g, c, h);
      break;
    case gkOrConvergence: {
      Line(p, c, 0, c, c);
      Line(p, c, c, w, c);
      if (KindLeft(cell) == gkOrConvergence) Line(p, 0, c, c, c);
      int below = KindBelow(cell);
      if (below == gkStep || below == gkLink || below == gkJump) Line(p, c, c, c, h);
      break;
    }
    case gkOrDivergenceEnd:
      Line(p, 0, c, c, c);
      Line(p, c, c, c, h);
      break;
    case gkOrConvergenceEnd:
      Line(p, 0, c, c, c);
      Line(p, c, 0, c, c);
      if (KindBelow(cell) == gkStep) Line(p, c, c, c, h);
      break;
    case gkAndDivergenceEnd:
      DoubleBar(p, 0, c, c, g);
      Line(p, c, c + g, c, h);
      break;
    case gkAndConvergenceEnd:
      DoubleBar(p, 0, c, c, g);
      Line(p, c, 0, c, c - g);
      if (KindBelow(cell) == gkTransition) Line(p, c, c + g, c, h);
      break;
    case gkLink:
      Line(p, c, 0, c, h);
      break;
    case gkJump:
      Line(p, c, 0, c, c);
      // With c = 20 the two strokes run from (20, 20) to (10, 10) and (30, 10), an arrowhead
      // pointing down.
      Line(p, c, c, c - c / 2, c - c / 2);
      Line(p, c, c, c + c / 2, c - c / 2);
      p.drawText(QRect(0, c, 2 * c, h - c), Qt::AlignHCenter | Qt::AlignTop, Wide(cell.Text));
      break;
    case gkComment:
      if (!cell.Text.empty()) {
        QFont italic = p.font();
        italic.setItalic(true);
        p.setFont(italic);
        p.setPen(cell.Monochrome ? QColor(Qt::black) : kPurple);
        p.drawText(QRect(0, 0, w, h), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, Wide(cell.Text));
      }
      break;
    default:
      break;
  }
  if (!o.PrintLayout) {
    if (cell.IsCurrent) {
      int m = cell.MarkerSize;
      p.fillRect(QRect(c - m / 2, c - m / 2, m, m), kBlue);
    }
    if (cell.Selected) {
      p.setPen(kGrey);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(0, 0, w - 1, h - 1));
      // The handles are centred on the corners, so they reach g pixels beyond the cell.
      for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        p.fillRect(QRect(corner.x() - g, corner.y() - g, 2 * g, 2 * g), kOrange);
    }
  }
  // ShowGrid decides this whatever PrintLayout says.
  if (o.ShowGrid && cell.IsEmpty() && !cell.FirstColumn) {
    p.setPen(Qt::black);
    Line(p, c - 2, c, c + 2, c);
    Line(p, c, c - 2, c, c + 2);
  }
  p.restore();
}
