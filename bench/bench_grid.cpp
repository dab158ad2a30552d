// Fills a shown grid of 10 columns and 255 rows through the grid API, once with SetGridRedraw off (one
// paint at the end) and once with it on (each cell repainted as it changes), and prints both times.
#include <QApplication>
#include <chrono>
#include <cstdio>

#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"

namespace {

constexpr int Cols = 10;
constexpr int Rows = 255;

double FillMilliseconds(bool redraw, int pass) {
  ClearGrid();
  QApplication::processEvents();
  const auto start = std::chrono::steady_clock::now();
  if (!redraw) SetGridRedraw(false);
  for (int row = 0; row < Rows; ++row)
    for (int col = 0; col < Cols; ++col)
      SetCellText(col, row, QString("%1:%2.%3").arg(pass).arg(row).arg(col).toStdU16String());
  if (!redraw) SetGridRedraw(true);
  QApplication::processEvents();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QWidget host;
  host.resize(800, 600);
  auto* grid = new TQlGrid(&host, Cols, Rows, 1, 1);
  grid->setGeometry(0, 0, 800, 600);
  TQlGrid::Grids().push_back(grid);
  host.show();
  QApplication::processEvents();

  FillMilliseconds(false, 0);  // warms the font and paint caches up
  FillMilliseconds(true, 0);
  constexpr int Passes = 5;
  double off = 0, on = 0;
  for (int pass = 0; pass < Passes; ++pass) {
    off += FillMilliseconds(false, pass);
    on += FillMilliseconds(true, pass);
  }
  std::printf("fill %dx%d cells, SetGridRedraw off: %.2f ms\n", Rows, Cols, off / Passes);
  std::printf("fill %dx%d cells, SetGridRedraw on:  %.2f ms\n", Rows, Cols, on / Passes);
  return 0;
}
