#pragma once
// Drawing of one ladder cell with QPainter, the painter's origin at the cell's top-left corner. The
// zoom geometry and the grid marks come from the cell's grid; the grid font is Arial at the zoom's
// point size on the painter's device; the painter's background colour covers the top and bottom of a
// coil's circle. With live, a set `LiveState` is highlighted and pins show their `LiveText`.
class QPainter;
class Cellule;

void DrawLadderCell(QPainter& painter, const Cellule& cell, bool live);
