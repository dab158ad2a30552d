/*
 * Computes page layouts in pixels and runs the page loops for diagrams and for the text that
 * follows them. PreviewArea or PrinterArea gives the geometry; the loops then bracket each page
 * they draw with StartPage and FinishPage, so the same code serves preview bitmaps and the
 * printer. DrawDiagramPages records the first cell of each page, and PrintRange uses such a record
 * to turn page numbers back into cells.
 */
#include "unit32/projectui/printpages.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>

#include "unit32/project/cartouche.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/drawtextpage.h"
#include "unit32/projectui/pagecounter.h"
#include "unit32/projectui/titleblock.h"

namespace {

// Nearest integer, halves to the even neighbour.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

// Must run last, since it moves OriginY, which until then is the plain top margin. With OriginY
// 50, Height 800 and TitleHeight 100, a title at the top takes 50 to 150 and the drawing starts at
// 150; otherwise the drawing ends at 850 and the title starts there.
void PlaceTitle(PrintArea& a) {
  if (CartoucheAtTop) {
    a.TitleY = a.OriginY;
    a.OriginY += a.TitleHeight;
  } else {
    a.TitleY = a.OriginY + a.Height;
  }
}

}  // namespace

PrintArea PreviewArea(const PageMetrics& page, int scale) {
  const double s = scale;
  const double pxPerMmX = double(page.Width) / page.WidthMm;
  const double pxPerMmY = double(page.Height) / page.HeightMm;
  PrintArea a;
  a.OriginX = Round(pxPerMmX * CartoucheLeft / s);
  a.OriginY = Round(pxPerMmY * CartoucheTop / s);
  a.TitleHeight = Round(pxPerMmY * CartoucheHeight / s);
  a.Width = Round(page.Width / s - 2 * a.OriginX);
  a.Height = Round(page.Height / s - 2 * a.OriginY - a.TitleHeight);
  // Summed from the rounded parts, so that margins and drawing fill the bitmap exactly: a width of
  // 1001 at scale 2 with OriginX 10 gives Width 480 and PageWidth 500.
  a.PageWidth = 2 * a.OriginX + a.Width;
  a.PageHeight = 2 * a.OriginY + a.Height + a.TitleHeight;
  PlaceTitle(a);
  return a;
}

PrintArea PrinterArea(const PageMetrics& page) {
  PrintArea a;
  a.OriginX = Round(double(page.Width) / page.WidthMm * 10);
  a.OriginY = Round(double(a.OriginX) * page.Width / page.Height);
  a.TitleHeight = Round(double(page.Height) / page.HeightMm * CartoucheHeight);
  a.Width = page.Width - 2 * a.OriginX;
  a.Height = page.Height - 2 * a.OriginY - a.TitleHeight;
  a.PageWidth = page.Width;
  a.PageHeight = page.Height;
  PlaceTitle(a);
  return a;
}

void DiagramPages::DrawTitle(const PrintArea& area, int page, const std::string& fileName) {
  painter_.save();
  if (titlePoints_ > 0) {
    QFont font = painter_.font();
    font.setPointSize(titlePoints_);
    painter_.setFont(font);
  }
  DrawTitleBlock(painter_, area.TitleY, page, area.OriginX, area.Width, fileName);
  // Both cases come to TitleY + TitleHeight, the lower edge of the title block.
  const int y = CartoucheAtTop ? area.OriginY : area.OriginY + area.Height + area.TitleHeight;
  painter_.setPen(Qt::black);
  painter_.drawLine(area.OriginX, y, area.OriginX + area.Width, y);
  painter_.restore();
}

PreviewPages::PreviewPages(const PrintArea& area, bool monochrome, bool copyFirstPage, const QString& folder)
    : bitmap_(area.PageWidth, area.PageHeight, QImage::Format_RGB32),
      monochrome_(monochrome),
      firstSaved_(!copyFirstPage),
      folder_(folder) {
  bitmap_.fill(Qt::white);
  // The painter belongs to the base class and outlives the bitmap, so the destructor has to end it
  // first.
  painter_.begin(&bitmap_);
}

void PreviewPages::StartPage() { bitmap_.fill(Qt::white); }

bool PreviewPages::FinishPage(const QString& imageName) {
  const bool made = folder_.isEmpty() ? !PrintsFolder().isEmpty() : QDir().mkpath(folder_);
  const QString path =
      (folder_.isEmpty() ? QString::fromStdString(ProjectFolder) + "/Prints" : folder_) + "/" + imageName;
  const QImage image = monochrome_ ? bitmap_.convertToFormat(QImage::Format_Grayscale8) : bitmap_;
  if (!made || !image.save(path, "JPG")) {
    ReportPrintWriteFailure(path);
    return false;
  }
  if (!firstSaved_) {
    // Set before the copy is tried, so a failed copy is not repeated on later pages.
    firstSaved_ = true;
    const QString copy = QDir::current().filePath("Apercu.jpg");
    // QFile::copy does not overwrite an existing file.
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) {
      ReportPrintWriteFailure(copy);
      return false;
    }
  }
  return true;
}

void PrinterPages::StartPage() {
  // Opening the document already provides the first page; a new page here would leave a blank
  // sheet in front.
  if (started_) job_.NewPage();
  started_ = true;
}

PageRange PrintRange(const std::map<int, int>& pageStarts, int firstPage, int pageCount) {
  PageRange range;
  if (firstPage == -1) return range;
  const int drawn = pageStarts.empty() ? 0 : pageStarts.rbegin()->first;  // the preview's drawing pages
  if (drawn == 0) {
    range.MaxPages = pageCount;
    range.To = pageCount;
    return range;
  }
  // With pages starting at cells 0, 5 and 9, a request for 3 pages from page 2 gives FirstCell 5,
  // MaxPages 2 (pages 2 and 3), ListPage 4 and To 4, so one page of text follows.
  range.From = firstPage;
  range.To = firstPage + pageCount - 1;
  range.ListPage = drawn + 1;
  if (auto listed = pageStarts.find(firstPage); listed != pageStarts.end()) {
    range.FirstCell = listed->second;
    range.Page = range.FirstCell == 0 ? 1 : firstPage;
    range.MaxPages = std::min(pageCount, drawn - firstPage + 1);
  } else {
    range.MaxPages = 0;  // a page of text, after the drawing
  }
  return range;
}

bool DrawDiagramPages(DiagramPages& pages, const PrintArea& area, const PagedDiagram& diagram, int firstCell,
                      int& page, int maxPages) {
  QPainter& p = pages.Painter();
  for (int done = 0, index = firstCell; done < maxPages; ++done) {
    const int n = diagram.CellCount(index);
    if (n == 0) break;
    pages.StartPage();
    ShowPageNumber(page);
    diagram.PageStarts[page] = index;
    // The clip must be gone before DrawTitle, as the title block lies outside the drawing area.
    p.save();
    // A part taller than the page is cut at the drawing's bottom.
    p.setClipRect(QRect(0, area.OriginY, area.PageWidth, area.Height));
    diagram.DrawCells(p, index, n);
    p.restore();
    pages.DrawTitle(area, page, diagram.FileName);
    if (!pages.FinishPage(diagram.ImagePrefix + QString::number(page) + QStringLiteral(".jpg"))) return false;
    // Reached only after a successful FinishPage, so on failure page still holds the number of the
    // page that failed.
    ++page;
    index += n;
  }
  return true;
}

bool DrawTextPages(DiagramPages& pages, const PrintArea& area, const QString& text, const QString& marker,
                   int& page, const QString& imagePrefix, const std::string& fileName) {
  for (int line = 0; line != -1; ++page) {
    if (!pages.Prints(page)) {
      // A skipped page must still be measured, because only the layout tells on which line the
      // next page starts.
      line = DrawTextPage(pages.Painter(), text, line, marker, area.Height, area.OriginY, area.OriginX,
                          TextPageMode::Measure);
      continue;
    }
    pages.StartPage();
    pages.DrawTitle(area, page, fileName);
    line = DrawTextPage(pages.Painter(), text, line, marker, area.Height, area.OriginY, area.OriginX);
    if (!pages.FinishPage(imagePrefix + QString::number(page) + ".jpg")) return false;
  }
  return true;
}

void DeletePreviewImages(const QString& folder) {
  QDir prints(folder.isEmpty() ? QString::fromStdString(ProjectFolder) + "/Prints" : folder);
  // Takes only files directly in the folder, not those in subfolders.
  for (const QString& name : prints.entryList({"*.jpg"}, QDir::Files)) prints.remove(name);
}
