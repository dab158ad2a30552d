#pragma once
// Printing a text file: its pages (title and page numbers in the header, the project title, date and
// time, the text in Courier New) in a modal print preview whose Print button sends them to the print
// target (the default printer, else a PDF in the project's Prints folder).
#include <QDialog>
#include <string>

#include "unit32/projectui/textdocument.h"

class QPrintPreviewWidget;
class QPrinter;

class TextPrintPreview : public QDialog {
  Q_OBJECT
 public:
  TextPrintPreview(const TextDocument& document, const QString& documentName, QWidget* parent = nullptr);
  ~TextPrintPreview() override;
  // Prints every page through the print target and closes the preview; false when it could not be
  // written (told to the user).
  bool Print();
  int PageCount() const;

 private:
  TextDocument document_;
  QString name_;
  QPrinter* printer_;
  QPrintPreviewWidget* view_;
};

// What a printed file holds: a Pascal source prints coloured as Pascal, any other text in black.
enum class PrintedText { Plain, PascalSource };

// Nothing when the file does not exist. The header shows the file name when titleIsFileName, else the
// title; the footer shows the title. Returns when the preview closes.
void PrintTextFile(const std::string& fileName, const std::string& title, bool titleIsFileName, PrintedText kind);
