/*
 * Lays a ladder out for paper, draws it as preview images or on a printer, and adds the code of
 * its program boxes as text pages. Preview and print take the same path: snapshot the grid, set
 * the font on the page painter, size the cells from its metrics, then let DrawDiagramPages call
 * back to count and draw the cells of a page. The page number is passed by reference from the
 * diagram to the code pages. The snapshot's destructor undoes the layout.
 */
#include "editors/ladder/print/ladderprint.h"

#include <QFile>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <climits>

#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderfile.h"
#include "editors/ladder/view/ladderpaint.h"
#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/textroutines.h"
#include "unit32/projectui/printpages.h"

// DrawLadderCell is given no position, so the origin moves to the corner of rect; save and restore
// keep that shift from adding up over the cells of a page.
void DrawPrintedLadderCell(QPainter& painter, const TCadreLad& grid, int cellIndex, QRect rect) {
  painter.save();
  painter.translate(rect.topLeft());
  DrawLadderCell(painter, *grid.Cells[size_t(cellIndex)], false);
  painter.restore();
}

namespace {

constexpr int kPreviewFontSize = 9;
constexpr int kPrintFontSize = 10;

std::string ProgramTextsPath() { return ProjectFolder + "/Prints/Progs.Txt"; }

// The grid as it was before the print layout, restored at zoom level 2 however the print ends; the
// user's undo history is left alone.
class GridSnapshot {
 public:
  // The cursor is kept as an index, since ClearGrid and the reload replace the cells that a
  // pointer would name.
  explicit GridSnapshot(TCadreLad& grid)
      : grid_(grid), state_(grid.StateBytes()), modified_(grid.Modified), current_(grid.IndexOf(grid.Current)) {}
  ~GridSnapshot() {
    grid_.ClearGrid();
    ByteReader in(state_);
    in.Int32();  // version
    ReadLadderImage(grid_, in);
    grid_.ZoomLevel = PrintZoomLevel;
    grid_.Relayout();
    if (!grid_.Cells.empty())
      grid_.SetCurrent(grid_.Cells[std::min<size_t>(std::max(current_, 0), grid_.Cells.size() - 1)].get());
    grid_.ZoomIn();
    grid_.Modified = modified_;
  }
  GridSnapshot(const GridSnapshot&) = delete;
  GridSnapshot& operator=(const GridSnapshot&) = delete;

 private:
  TCadreLad& grid_;
  std::string state_;
  bool modified_;
  int current_;
};

// Rows from row down to the next segment header.
int SegmentRows(const TCadreLad& grid, int row) {
  // Starts one row down so that the header at row does not end its own segment. The result is at
  // least 1, which keeps the loop in PageCellCount moving. Headers at rows 0 and 3 give 3 for row
  // 0.
  int r = row + 1;
  while (r < grid.RowCount && grid.CellAt(r, 0)->Kind != lk::SegmentStart) ++r;
  return r - row;
}

// The print layout (zoom level 4) measured in font; every cell takes its sizes.
void ApplyPrintLayout(TCadreLad& grid, const PrintArea& area, const QFontMetrics& metrics, int pointSize,
                      bool monochrome) {
  const int h = metrics.height();
  // Rounded down to a multiple of 4, so that its half is whole and even: a W 11 wide gives 8 and a
  // SymbolHalfWidth of 4.
  const int pinInset = metrics.horizontalAdvance(QStringLiteral("W")) / 4 * 4;
  ZoomGeometry g{};
  g.FontSize = pointSize;
  g.CellWidth = area.Width / (grid.ColumnCount + 2);
  g.CellHeight = 3 * h;
  g.MarkSize = 0;
  g.SymbolHalfWidth = pinInset / 2;
  g.SymbolHalfHeight = h / 2;
  g.PinInset = pinInset;
  g.Origin = area.OriginX;
  grid.SetPrintGeometry(g);
  grid.ZoomLevel = PrintZoomLevel;
  // PageCellCount and the page drawing read sizes from the cells and not from the geometry, so the
  // two must be given the same values.
  for (auto& cell : grid.Cells) {
    cell->Width = g.CellWidth;
    cell->Height = g.CellHeight;
    cell->MarkSize = 0;
    cell->SymbolHalfWidth = g.SymbolHalfWidth;
    cell->SymbolHalfHeight = g.SymbolHalfHeight;
    cell->TextHeight = h;
    cell->PrintMode = monochrome;
  }
  grid.OriginX = area.OriginX;
  grid.OriginY = area.OriginY;
  grid.Relayout();
}

// The diagram pages' cells, drawn with paint.
PagedDiagram Diagram(TCadreLad& grid, const PrintArea& area, LadderCellPainter paint) {
  // Both callbacks hold grid and area by reference, so the result must not outlive the caller's
  // area.
  return {grid.PageStarts, grid.FileName, QStringLiteral("APLad"),
          [&grid, &area](int first) { return PageCellCount(grid, area.Height, first); },
          [&grid, &area, paint](QPainter& p, int first, int count) {
            // Moves the page's first row to the top of the area: with y0 600 and OriginY 50, a
            // cell at Y 900 lands at 350.
            const int y0 = grid.Cells[first]->Y;
            for (int i = first; i < first + count; ++i) {
              const Cellule& cell = *grid.Cells[i];
              paint(p, grid, i, QRect(cell.X, cell.Y + area.OriginY - y0, cell.Width, cell.Height));
            }
          }};
}

// The program code pages after the diagram, when Progs.Txt was written.
bool DrawProgramPages(const TCadreLad& grid, const PrintArea& area, DiagramPages& pages, int& page) {
  if (!WriteProgramTexts(grid)) return true;
  QFile file(QString::fromStdString(ProgramTextsPath()));
  if (!file.open(QIODevice::ReadOnly)) return true;
  const QString text = QString::fromStdU16String(platform::ansiToWide(file.readAll().toStdString()));
  const QString marker = QString::fromStdU16String(Translate(u"PROG"));
  return DrawTextPages(pages, area, text, marker, page, QStringLiteral("APLAD"), grid.FileName);
}

}  // namespace

int PageCellCount(const TCadreLad& grid, int height, int firstCell) {
  if (firstCell < 0 || firstCell >= static_cast<int>(grid.Cells.size())) return 0;
  const int cellHeight = grid.Cells[firstCell]->Height;
  int row = grid.RowOf(grid.Cells[firstCell].get());
  // The first segment is taken even when it is taller than height, as a page of no cells would get
  // the diagram no further. With cells 45 high and a height of 400, segments of 3, 4 and 2 rows
  // add up to 135, 315 and 405, so the third is left for the next page and 7 rows are counted.
  int rows = SegmentRows(grid, row);
  int used = rows * cellHeight;
  for (int next = row + rows; next < grid.RowCount;) {
    const int n = SegmentRows(grid, next);
    if (used + n * cellHeight > height) break;
    used += n * cellHeight;
    rows += n;
    next += n;
  }
  return rows * grid.ColumnCount;
}

bool WriteProgramTexts(const TCadreLad& grid) {
  QFile::remove(QString::fromStdString(ProgramTextsPath()));
  std::string text;
  for (const auto& cell : grid.Cells) {
    if (cell->Kind != lk::ProgramBox || TrimBlanks(cell->Operand).empty()) continue;
    text += "PROG" + std::to_string(cell->ProgramNumber) + ":\r\n" + ExpandTabs(cell->Operand) + "\r\n \r\n";
  }
  if (text.empty()) return false;
  if (!PrintsFolder().isEmpty() && WriteWholeFile(ProgramTextsPath(), text)) return true;
  ReportPrintWriteFailure(QString::fromStdString(ProgramTextsPath()));
  return false;
}

bool PreviewLadder(TCadreLad& grid, int scale, LadderCellPainter paint, const PageMetrics& page) {
  GridSnapshot snapshot(grid);
  grid.PageStarts.clear();
  DeletePreviewImages();
  const PrintArea area = PreviewArea(page, scale);
  PreviewPages pages(area, page.Monochrome());
  QFont font("Arial");
  // Points become pixels at the reduced scale: 9 points at 600 dpi are 75 pixels, or 25 at scale
  // 3. The floor of 1 is there because Qt takes no pixel size of 0.
  font.setPixelSize(std::max(1, qRound(kPreviewFontSize * page.DpiY / 72.0 / scale)));
  pages.Painter().setFont(font);
  ApplyPrintLayout(grid, area, pages.Painter().fontMetrics(), kPreviewFontSize, page.Monochrome());
  int number = 1;
  if (!DrawDiagramPages(pages, area, Diagram(grid, area, paint), 0, number, INT_MAX)) return false;
  font.setFamily("Courier New");
  pages.Painter().setFont(font);
  return DrawProgramPages(grid, area, pages, number);
}

bool PrintLadder(TCadreLad& grid, int firstPage, int pageCount, LadderCellPainter paint, QPagedPaintDevice* device) {
  GridSnapshot snapshot(grid);
  PrintJob job(QString::fromStdU16String(platform::ansiToWide(FileNamePart(grid.FileName))), device);
  const PageMetrics page = MeasurePage(job.Device());
  const PrintArea area = PrinterArea(page);
  PrinterPages pages(job);
  if (!pages.Open()) return false;
  QFont font("Arial");
  font.setPointSize(kPrintFontSize);
  pages.Painter().setFont(font);
  ApplyPrintLayout(grid, area, pages.Painter().fontMetrics(), kPrintFontSize, page.Monochrome());
  const PageRange range = PrintRange(grid.PageStarts, firstPage, pageCount);
  int number = range.Page;
  pages.PrintOnly(range.From, range.To);
  bool written = DrawDiagramPages(pages, area, Diagram(grid, area, paint), range.FirstCell, number, range.MaxPages);
  if (range.ListPage) number = range.ListPage;
  // Code pages follow only when the diagram pages succeeded; Close runs either way.
  written = written && DrawProgramPages(grid, area, pages, number);
  pages.Close();
  return written;
}
