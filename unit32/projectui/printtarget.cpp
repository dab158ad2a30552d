/*
 * Sends print output to the default printer, or to a PDF file when there is none, and measures the
 * page for either. PreviewPageMetrics and PrintJob make the same choice, which keeps a preview in
 * the proportions of the print. A job runs from Begin through NewPage between pages to End;
 * pdfPath_ is set only when the job writes a PDF.
 */
#include "unit32/projectui/printtarget.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "unit32/dictionary/traduit.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/prompt.h"

namespace {

// Shared by the fallback metrics and the PDF writer, so that both count the same pixels per page.
constexpr int kPreviewDpi = 600;

QString Translated(const std::string& utf8) { return QString::fromStdString(TranslateUtf8(utf8)); }

}  // namespace

PageMetrics MeasurePage(const QPaintDevice& device) {
  PageMetrics m;
  m.Width = device.width();
  m.Height = device.height();
  m.WidthMm = device.widthMM();
  m.HeightMm = device.heightMM();
  m.DpiY = device.logicalDpiY();
  m.Colours = device.colorCount();
  return m;
}

PageMetrics PreviewPageMetrics() {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (!printer.isNull()) return MeasurePage(QPrinter(printer, QPrinter::HighResolution));
  const QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
  const QSize px = QPageSize(QPageSize::A4).sizePixels(kPreviewDpi);
  PageMetrics m;
  m.Width = px.width();
  m.Height = px.height();
  m.WidthMm = qRound(mm.width());
  m.HeightMm = qRound(mm.height());
  m.DpiY = kPreviewDpi;
  m.Colours = 1 << 24;
  return m;
}

QString PrintsFolder() {
  const QString folder = QString::fromStdString(ProjectFolder) + "/Prints";
  // mkpath also succeeds when the folder already exists.
  return QDir().mkpath(folder) ? folder : QString();
}

void ReportPrintWriteFailure(const QString& fileName) {
  PromptMessage(Translated("Impression"), Translated("Impossible d'écrire le fichier") + "\n" + fileName,
                MessageBoxOk | MessageBoxStop);
}

const char* PrintingProgram = "Kalvero";

PrintJob::PrintJob(const QString& document, QPagedPaintDevice* device, const QString& title) : device_(device) {
  // A device passed in is used as it is and stays the caller's; owned_ is filled only for devices
  // made here.
  if (device_) return;
  const QString name =
      QString::fromUtf8(PrintingProgram) + " - " + (document.isEmpty() ? QStringLiteral("Print") : document);
  // A title changes only the document name shown; the PDF file is still named from name, such as
  // "Kalvero - Print.pdf".
  const QString shown = title.isEmpty() ? name : title;
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (!printer.isNull()) {
    auto p = std::make_unique<QPrinter>(printer, QPrinter::HighResolution);
    p->setDocName(shown);
    // The raw pointer is taken before the move and stays valid as long as owned_ holds the
    // printer.
    device_ = p.get();
    owned_ = std::move(p);
    return;
  }
  PrintsFolder();  // a folder that cannot be made fails when the document is opened
  QString fileName = name;
  fileName.replace('/', '-');  // a name such as "Kalvero I/O" names one file, not a folder
  pdfPath_ = QString::fromStdString(ProjectFolder) + "/Prints/" + fileName + ".pdf";
  auto pdf = std::make_unique<QPdfWriter>(pdfPath_);
  pdf->setTitle(shown);
  pdf->setResolution(kPreviewDpi);
  // Without margins the painter covers the whole sheet, as the A4 metrics above assume.
  pdf->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  device_ = pdf.get();
  owned_ = std::move(pdf);
}

PrintJob::~PrintJob() = default;

bool PrintJob::Begin(QPainter& painter) {
  if (painter.begin(device_)) return true;
  ReportPrintWriteFailure(pdfPath_.isEmpty() ? Translated("Imprimante") : pdfPath_);
  return false;
}

void PrintJob::NewPage() { device_->newPage(); }

void PrintJob::End(QPainter& painter) {
  // Ending the painter completes the PDF, so it comes before the message that the file is saved.
  painter.end();
  if (!pdfPath_.isEmpty())
    PromptMessage(Translated("Impression"), Translated("Document enregistré dans le fichier") + "\n" + pdfPath_,
                  MessageBoxOk | MessageBoxInformation);
}

// True even without a printer, as PrintJob then writes a PDF.
bool PrinterInstalled() { return true; }
