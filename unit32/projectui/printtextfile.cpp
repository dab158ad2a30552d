#include "unit32/projectui/printtextfile.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/projectui/printtarget.h"
#include "unit32/projectui/titleblock.h"
#include "unit32/prompt/prompt.h"

namespace {

constexpr int PreviewDpi = 600;

QString PrintText(const char* french) { return QString::fromStdString(TranslateUtf8(french)); }

// A document name that is a valid file name.
QString SafeName(QString name) {
  for (QChar& c : name)
    if (c == u'/' || c == u'\\') c = u'_';
  return name;
}

}  // namespace

TextPrintPreview::TextPrintPreview(const TextDocument& document, const QString& documentName, QWidget* parent)
    : QDialog(parent), document_(document), name_(documentName), printer_(new QPrinter(QPrinter::HighResolution)) {
  setWindowTitle(document.FooterLeft);
  // The preview lays the pages out on an A4 page at 600 dots per inch, the print target's page.
  printer_->setResolution(PreviewDpi);
  printer_->setFullPage(true);
  printer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  view_ = new QPrintPreviewWidget(printer_, this);
  connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
    QPainter painter(printer);
    DrawTextDocument(painter, *printer, document_);
  });
  auto* tools = new QToolBar(this);
  QAction* print = tools->addAction(PrintText("Imprimer"), this, [this] { Print(); });
  print->setObjectName(QStringLiteral("Print"));
  tools->addAction(PrintText("Zoom +"), this, [this] { view_->zoomIn(); });
  tools->addAction(PrintText("Zoom -"), this, [this] { view_->zoomOut(); });
  tools->addAction(PrintText("Page entière"), this, [this] { view_->fitInView(); });
  tools->addAction(PrintText("Fermer"), this, [this] { reject(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tools);
  layout->addWidget(view_);
  resize(700, 800);
  view_->fitInView();
}

TextPrintPreview::~TextPrintPreview() {
  delete view_;
  delete printer_;
}

int TextPrintPreview::PageCount() const { return TextDocumentPageCount(document_, *printer_); }

bool TextPrintPreview::Print() {
  PrintJob job(name_);
  QPainter painter;
  if (!job.Begin(painter)) return false;
  DrawTextDocument(painter, job.Device(), document_);
  job.End(painter);
  accept();
  return true;
}

void PrintTextFile(const std::string& fileName, const std::string& title, bool titleIsFileName, PrintedText kind) {
  const QString path = QString::fromStdString(platform::resolvePath(fileName));
  TextDocument document;
  if (!QFileInfo(path).isFile() || !ReadTextDocumentBody(path, document.Body)) return;
  const QString titleText = QString::fromStdString(title);
  document.HeaderLeft = titleIsFileName ? QString::fromStdString(fileName) : titleText;
  document.FooterLeft = titleText;
  document.ProjectTitle = QString::fromStdString(PrintedProjectTitle());
  document.Printed = QDateTime::currentDateTime();
  document.PascalSource = kind == PrintedText::PascalSource;
  const QString name = titleIsFileName ? QFileInfo(path).fileName() : titleText;
  TextPrintPreview preview(document, SafeName(name));
  RunDialog(preview);
}
