#pragma once
// Where printing goes: the default printer, or, where no printer exists, a PDF file in the project's
// Prints folder whose name is told to the user. Previews measure the same page: the printer's, else
// an A4 page at 600 dots per inch.
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// A page in device pixels and millimetres, and the colours the device reports.
struct PageMetrics {
  int Width = 0, Height = 0;
  int WidthMm = 0, HeightMm = 0;
  int DpiY = 0;
  int Colours = 0;

  bool Monochrome() const { return Colours < 3; }
};

PageMetrics MeasurePage(const QPaintDevice& device);
// The page a preview is laid out on: the default printer's, else A4 at 600 dots per inch in colour.
PageMetrics PreviewPageMetrics();

// <ProjectFolder>/Prints, created when missing; empty when it cannot be.
QString PrintsFolder();
// Tells the user that a file of a print or preview could not be written.
void ReportPrintWriteFailure(const QString& fileName);

// The program that prints ("Kalvero" for the environment, "Serlink", "Tesker" ...), named at its start:
// a print-out is named "<program> - <document>", so that no print-out replaces another's.
extern const char* PrintingProgram;

// One document: begun on a painter, paged, and ended.
class PrintJob {
 public:
  // The document printed (the file or table it shows: "Pump.Lad", "Tesker.Cfg", "Mnémoniques"), named
  // "<PrintingProgram> - <document>", on device; without a device, on the default printer, else in the
  // PDF file <Prints folder>/<name>.pdf (a "/" of the name written "-"). The printer's queue and the
  // PDF show title, else the name.
  explicit PrintJob(const QString& document, QPagedPaintDevice* device = nullptr, const QString& title = QString());
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  QPagedPaintDevice& Device() { return *device_; }
  // Opens the document on painter; false, told to the user, when it cannot be written.
  bool Begin(QPainter& painter);
  void NewPage();
  // Closes the document; a PDF file's name is then told to the user.
  void End(QPainter& painter);
  // The PDF file written, empty when the job goes to a printer.
  const QString& PdfPath() const { return pdfPath_; }

 private:
  std::unique_ptr<QPagedPaintDevice> owned_;
  QPagedPaintDevice* device_;
  QString pdfPath_;
};

// Printing always has a target: a printer that Qt lists, else the PDF file of the Prints folder.
bool PrinterInstalled();
