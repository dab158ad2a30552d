#pragma once
// Drawing of one grafcet cell with QPainter, the painter's origin at the cell's top-left corner.
class QPainter;
struct GrafZoomEntry;

namespace grafcet {
class Cellule;
}

struct GrafPaintOptions {
  bool Live = false;         // online: an active step's box is orange
  bool PrintLayout = false;  // zoom level 4: no actions beside steps, labels for transitions, no marker
  bool ShowGrid = false;     // a small cross in empty cells
};

void PaintGrafcetCell(QPainter& painter, const grafcet::Cellule& cell, const GrafZoomEntry& zoom,
                      const GrafPaintOptions& options);
