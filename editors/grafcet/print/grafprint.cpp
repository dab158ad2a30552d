/*
 * Prints a grid, or renders it as preview images, by laying the live grid out for paper and
 * putting it back afterwards. Both entry points run the same course: take a snapshot, label the
 * transitions, measure the font on the target, apply the print layout, draw the diagram pages,
 * then draw the two lists from text files written just before. The page number runs on from the
 * diagram into the lists. PageStarts links the two, since printing a chosen page relies on what
 * the last preview left there.
 */
#include "editors/grafcet/print/grafprint.h"

#include <QFile>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <algorithm>
#include <climits>

#include "editors/grafcet/cadregraf.h"
#include "editors/grafcet/graffile.h"
#include "editors/grafcet/view/grafpaint.h"
#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printpages.h"

namespace {

constexpr int kFontSize = 8;
constexpr int kTitlePointSize = 10;

using grafcet::Cellule;

std::string PrintsPath(const std::string& name) { return ProjectFolder + "/Prints/" + name; }
std::string Ansi(const std::u16string& wide) { return platform::wideToAnsi(wide); }
QString Wide(const std::string& ansi) { return QString::fromStdU16String(platform::ansiToWide(ansi)); }

// The grid as it was before the print layout, restored at zoom level 2 however the print ends; the
// user's undo history is left alone.
class GridSnapshot {
 public:
  // Keeps the cells as bytes and the current cell as an index, because the destructor reads the
  // cells back and pointers to them could not be relied on.
  explicit GridSnapshot(TCadreGraf& grid)
      : grid_(grid), state_(grid.StateBytes()), modified_(grid.Modified), current_(grid.Current ? grid.Current->Index : 0) {}
  ~GridSnapshot() {
    std::vector<std::string> uses = grid_.UsesList;
    const int32_t version = grid_.FileVersion;
    // No current cell is kept while the cells are read back; it is set again by index once they
    // are laid out.
    grid_.Current = nullptr;
    grid_.Zoom = GrafPrintZoom;
    ByteReader in(state_);
    in.Int32();  // version
    ReadGrafcetCells(grid_, in, false);
    grid_.UsesList = std::move(uses);
    grid_.FileVersion = version;
    grid_.LayoutCells(true);
    // The emptiness test also protects the size() - 1 below, which would wrap around for a grid
    // with no cells.
    if (!grid_.Cells.empty())
      grid_.SetCurrent(grid_.Cells[std::min<size_t>(current_, grid_.Cells.size() - 1)].get());
    grid_.ZoomIn();
    // Comes last, so that nothing the restoring steps do to the flag remains.
    grid_.Modified = modified_;
  }
  // A copy would restore the grid a second time when it is destroyed.
  GridSnapshot(const GridSnapshot&) = delete;
  GridSnapshot& operator=(const GridSnapshot&) = delete;

 private:
  TCadreGraf& grid_;
  std::string state_;
  bool modified_;
  size_t current_;
};

bool RowIsEmpty(const TCadreGraf& grid, int row) {
  for (int c = 0; c < grid.ColCount; ++c)
    if (!grid.CellAt(row, c)->IsEmpty()) return false;
  return true;
}

// The print layout (zoom level 4) measured with metrics on the target; every cell takes its sizes.
void ApplyPrintLayout(TCadreGraf& grid, const PrintArea& area, const QFontMetrics& metrics, bool monochrome) {
  // Whole pixels per column: a width of 1000 over 7 columns gives 142, and the 6 left over stay
  // unused at the right.
  const int width = area.Width / grid.ColCount;
  const int textHeight = metrics.height();
  grid.PrintZoom = GrafZoomEntry{width, width / 2, 0, kFontSize, metrics.horizontalAdvance(QStringLiteral("I")),
                                 area.OriginX};
  grid.Zoom = GrafPrintZoom;
  for (auto& cell : grid.Cells) {
    // The zoom is applied first, then the text height measured on the target replaces the cell's
    // own.
    grid.ApplyZoom(*cell);
    cell->TextHeight = textHeight;
    cell->Monochrome = monochrome;
  }
  grid.OriginX = area.OriginX;
  grid.OriginY = area.OriginY;
  grid.LayoutCells(true);
}

// The drawing pages' cells.
PagedDiagram Diagram(TCadreGraf& grid, const PrintArea& area) {
  // The functions hold grid and area by reference, so both must outlive the returned diagram.
  return {grid.PageStarts, grid.FileName, QStringLiteral("APGraf"),
          [&grid, &area](int first) { return PageCellCount(grid, area.Height, first); },
          [&grid, &area](QPainter& p, int first, int count) {
            GrafPaintOptions options;
            options.PrintLayout = true;
            // Cell tops count from the start of the whole grid. Taking off the first cell's top
            // brings each page back to the origin: with y0 1400 and OriginY 50, a cell at 1500 is
            // drawn at 150.
            const int y0 = grid.Cells[first]->Top;
            for (int i = first; i < first + count; ++i) {
              const Cellule& cell = *grid.Cells[i];
              p.save();
              p.translate(cell.Left, cell.Top - y0 + area.OriginY);
              PaintGrafcetCell(p, cell, grid.ZoomEntry(), options);
              p.restore();
            }
          }};
}

bool DrawListPages(const std::string& path, const std::u16string& marker, const TCadreGraf& grid,
                   const PrintArea& area, DiagramPages& pages, int& page) {
  QFile file(QString::fromStdString(path));
  // A list file that cannot be opened has no pages and does not fail the print; this is the normal
  // case for a grid without conditions.
  if (!file.open(QIODevice::ReadOnly)) return true;
  return DrawTextPages(pages, area, Wide(file.readAll().toStdString()), QString::fromStdU16String(Translate(marker)),
                       page, QStringLiteral("APGraf"), grid.FileName);
}

// The step list's pages, then the transition list's.
bool DrawLists(const TCadreGraf& grid, const PrintArea& area, DiagramPages& pages, int& page) {
  // Both files are written before either is drawn, and the page counter passes from the first list
  // to the second.
  WriteStepList(grid);
  WriteTransitionList(grid);
  return DrawListPages(PrintsPath("Steps.Txt"), u"ETAPE", grid, area, pages, page) &&
         DrawListPages(PrintsPath("Transi.Txt"), u"TR", grid, area, pages, page);
}

bool WriteList(const std::string& name, const std::string& text) {
  // An empty PrintsFolder() counts as a failed write and is reported in the same way.
  if (!PrintsFolder().isEmpty() && WriteWholeFile(PrintsPath(name), text)) return true;
  ReportPrintWriteFailure(QString::fromStdString(PrintsPath(name)));
  return false;
}

}  // namespace

void LabelTransitions(TCadreGraf& grid) {
  int rank = 0;
  for (auto& cell : grid.Cells)
    if (cell->Kind == gkTransition) cell->TransitionLabel = "TR" + std::to_string(++rank);
}

bool WriteStepList(const TCadreGraf& grid) {
  const std::string heading = Ansi(Translate(u"ETAPE"));
  std::string text;
  // Blanks decide only whether a step is listed; its text is written untrimmed.
  for (const auto& cell : grid.Cells)
    if (cell->IsStep() && !TrimBlanks(cell->Text).empty())
      text += heading + std::to_string(cell->StepNumber) + ":\r\n" + cell->Text + "\r\n \r\n";
  return WriteList("Steps.Txt", text);
}

bool WriteTransitionList(const TCadreGraf& grid) {
  // The old file goes first: with no conditions nothing is written, and a list left from an
  // earlier print would otherwise be drawn.
  QFile::remove(QString::fromStdString(PrintsPath("Transi.Txt")));
  std::string text;
  for (const auto& cell : grid.Cells)
    if (cell->Kind == gkTransition && !TrimBlanks(cell->Text).empty())
      text += cell->TransitionLabel + ":\r\n" + cell->Text + "\r\n \r\n";
  return !text.empty() && WriteList("Transi.Txt", text);
}

int PageCellCount(const TCadreGraf& grid, int height, int firstCell) {
  if (firstCell < 0 || firstCell >= static_cast<int>(grid.Cells.size())) return 0;
  const int first = firstCell / grid.ColCount;
  int last = grid.RowCount - 1;
  while (last >= first && RowIsEmpty(grid, last)) --last;
  if (last < first) return 0;
  // At least one row fits even if the page is lower than a cell, so paging moves on. With 6
  // columns, 12 rows of which 9 is the last filled, and room for 7, cell 42 is in row 7 and the
  // page gets rows 7 to 9, or 18 cells.
  const int fit = std::max(1, height / std::max(1, grid.Cells[firstCell]->Height));
  return std::min(last - first + 1, fit) * grid.ColCount;
}

bool PreviewGrafcet(TCadreGraf& grid, int scale, const PageMetrics& page) {
  // Declared first and so destroyed last, after the pages have finished with the grid.
  GridSnapshot snapshot(grid);
  // The labels must exist before drawing, as the transition list prints them too.
  LabelTransitions(grid);
  grid.PageStarts.clear();
  DeletePreviewImages();
  const PrintArea area = PreviewArea(page, scale);
  PreviewPages pages(area, page.Monochrome());
  pages.SetTitlePointSize(kTitlePointSize);
  QFont font("Arial");
  // The image is 1/scale of the page, so the point size is turned into pixels by hand: 8 points at
  // 600 dpi and scale 4 give 16.67, rounded to 17. The lower bound keeps the size valid for Qt.
  font.setPixelSize(std::max(1, qRound(kFontSize * page.DpiY / 72.0 / scale)));
  pages.Painter().setFont(font);
  ApplyPrintLayout(grid, area, pages.Painter().fontMetrics(), page.Monochrome());
  int number = 1;
  return DrawDiagramPages(pages, area, Diagram(grid, area), 0, number, INT_MAX) && DrawLists(grid, area, pages, number);
}

bool PrintGrafcet(TCadreGraf& grid, int firstPage, int pageCount, QPagedPaintDevice* device) {
  GridSnapshot snapshot(grid);
  LabelTransitions(grid);
  PrintJob job(Wide(FileNamePart(grid.FileName)), device);
  const PageMetrics page = MeasurePage(job.Device());
  const PrintArea area = PrinterArea(page);
  PrinterPages pages(job);
  // On this early return the snapshot still restores the grid.
  if (!pages.Open()) return false;
  pages.SetTitlePointSize(kTitlePointSize);
  QFont font("Arial");
  font.setPointSize(kFontSize);
  // The font is set before the layout, which measures with this painter's metrics.
  pages.Painter().setFont(font);
  ApplyPrintLayout(grid, area, pages.Painter().fontMetrics(), page.Monochrome());
  const PageRange range = PrintRange(grid.PageStarts, firstPage, pageCount);
  int number = range.Page;
  if (range.FirstCell == 0 && range.MaxPages > 0) {
    // The preview's image of the first page becomes the current folder's Apercu.jpg.
    const QString image = QString::fromStdString(PrintsPath("APGraf" + std::to_string(number) + ".jpg"));
    if (QFile::exists(image)) {
      // QFile::copy does not overwrite, so the old image is removed first; without a preview image
      // it is left in place.
      QFile::remove("Apercu.jpg");
      QFile::copy(image, "Apercu.jpg");
    }
  }
  pages.PrintOnly(range.From, range.To);
  bool written = DrawDiagramPages(pages, area, Diagram(grid, area), range.FirstCell, number, range.MaxPages);
  // A nonzero ListPage sets the number at which the lists start, instead of carrying on from the
  // drawing pages.
  if (range.ListPage) number = range.ListPage;
  written = written && DrawLists(grid, area, pages, number);
  pages.Close();
  return written;
}
