#pragma once
// The pages of a diagram's preview or print: the page's layout from the title-block settings, and
// where each page goes (a bitmap saved as a JPEG image per preview page, or the printer's pages).
#include <QImage>
#include <QPainter>
#include <QString>
#include <climits>
#include <functional>
#include <map>
#include <string>

#include "unit32/projectui/printtarget.h"

// Pixels of the target: the drawing area from (OriginX, OriginY), the title block's place and height.
struct PrintArea {
  int OriginX = 0, OriginY = 0;
  int Width = 0, Height = 0;
  int TitleHeight = 0, TitleY = 0;
  int PageWidth = 0, PageHeight = 0;  // the whole page
};

// A preview at 1/scale of the page: margins and title block from the title-block settings.
PrintArea PreviewArea(const PageMetrics& page, int scale);
// A print: margins of 10 millimetres, the title block's height from the settings.
PrintArea PrinterArea(const PageMetrics& page);

// Where the pages are drawn.
class DiagramPages {
 public:
  virtual ~DiagramPages() = default;
  QPainter& Painter() { return painter_; }
  // The title block's font, in points; without one the title block takes the painter's font.
  void SetTitlePointSize(int points) { titlePoints_ = points; }
  // Only the pages numbered from to to (both included) go to the target; the others are laid out only.
  void PrintOnly(int from, int to) { from_ = from, to_ = to; }
  bool Prints(int page) const { return page >= from_ && page <= to_; }
  // The title block at TitleY and the line that closes it toward the drawing.
  void DrawTitle(const PrintArea& area, int page, const std::string& fileName);
  // A blank page to draw on.
  virtual void StartPage() = 0;
  // The page is done; a preview saves it as <Prints folder>/<imageName>. False when it could not be
  // written (told to the user).
  virtual bool FinishPage(const QString& imageName) = 0;

 protected:
  QPainter painter_;
  int titlePoints_ = 0;
  int from_ = 1, to_ = INT_MAX;
};

// Preview pages: one white bitmap of the area's full size, saved as JPEG (grey-scale when
// monochrome) into folder, the Prints folder when folder is empty; with copyFirstPage the first page
// saved is also copied to Apercu.jpg in the current folder.
class PreviewPages : public DiagramPages {
 public:
  PreviewPages(const PrintArea& area, bool monochrome, bool copyFirstPage = true, const QString& folder = {});
  ~PreviewPages() override { painter_.end(); }
  void StartPage() override;
  bool FinishPage(const QString& imageName) override;

 private:
  QImage bitmap_;
  bool monochrome_;
  bool firstSaved_;
  QString folder_;
};

// Printed pages: a new printer page before every page but the first.
class PrinterPages : public DiagramPages {
 public:
  explicit PrinterPages(PrintJob& job) : job_(job) {}
  // Opens the document; false when it cannot be written.
  bool Open() { return job_.Begin(painter_); }
  void Close() { job_.End(painter_); }
  void StartPage() override;
  bool FinishPage(const QString&) override { return true; }

 private:
  PrintJob& job_;
  bool started_ = false;
};

// What a print of a diagram takes: its drawing pages from FirstCell, at most MaxPages of them, numbered
// from Page; the pages of text that follow the drawing, numbered from ListPage (0: on from the last
// drawing page); and of those pages of text only the ones numbered From to To.
struct PageRange {
  int FirstCell = 0;  // the first page's first cell
  int Page = 1;       // its number
  int MaxPages = INT_MAX;
  int ListPage = 0;
  int From = 1, To = INT_MAX;
};
// The pages firstPage to firstPage + pageCount - 1 of the last preview, which listed in pageStarts the
// first cell of each of its drawing pages: the drawing pages among them, from the first cell listed for
// firstPage, and the pages of text among them, numbered as in the preview. Without a preview (nothing
// listed), pageCount pages from the first; firstPage -1: every page.
PageRange PrintRange(const std::map<int, int>& pageStarts, int firstPage, int pageCount);

// A diagram as its drawing pages see it.
struct PagedDiagram {
  std::map<int, int>& PageStarts;  // every page drawn lists its first cell under its number
  const std::string& FileName;     // for the title block
  QString ImagePrefix;             // a preview page is saved as <ImagePrefix><page>.jpg
  // The cells of the page that starts at first; 0: the drawing has ended.
  std::function<int(int first)> CellCount;
  // Draws the count cells from first on the page.
  std::function<void(QPainter& painter, int first, int count)> DrawCells;
};

// The diagram's drawing pages from firstCell, numbered from page on (page ends past the last one), at
// most maxPages: each one's cells clipped to the drawing area, then the title block. False when a
// page could not be written.
bool DrawDiagramPages(DiagramPages& pages, const PrintArea& area, const PagedDiagram& diagram, int firstCell,
                      int& page, int maxPages);

// Pages of text after a diagram, numbered from page on: each with the title block and the lines that
// fit (DrawTextPage, lines starting with marker in bold); preview pages are saved as
// <imagePrefix><page>.jpg; a page the target does not print is only laid out. False when a page could
// not be written.
bool DrawTextPages(DiagramPages& pages, const PrintArea& area, const QString& text, const QString& marker,
                   int& page, const QString& imagePrefix, const std::string& fileName);

// Deletes <folder>/*.jpg, the Prints folder's when folder is empty.
void DeletePreviewImages(const QString& folder = {});
