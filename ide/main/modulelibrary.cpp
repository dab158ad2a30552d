/*
 * Runs the library refresh through a host object that passes its questions, messages, step text
 * and wait cursor on to the environment's own functions, translating captions and fixed sentences
 * on the way.
 */
#include "ide/main/modulelibrary.h"

#include "pascal/unittools/libraryrefresh.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/systemapi.h"

namespace {

// The fixed sentence is translated; the names it concerns follow untranslated.
std::string WithDetail(const std::string& text, const std::string& detail) {
  std::string shown = TranslateUtf8(text);
  return detail.empty() ? shown : shown + "\n\n" + detail;
}

class KalbenchScanHost : public ScanHost {
 public:
  bool AskYesNo(const std::string& caption, const std::string& text, const std::string& detail) override {
    // Any answer other than AnswerYes reaches the refresh as false.
    return ::AskYesNo(TranslateUtf8(caption), WithDetail(text, detail)) == AnswerYes;
  }
  void ShowInformation(const std::string& caption, const std::string& text, const std::string& detail) override {
    ::ShowInformation(TranslateUtf8(caption), WithDetail(text, detail));
  }
  // Without the leading :: the name would find this method itself and the call would recurse
  // without end.
  void SetStepText(const std::string& text) override { ::SetStepText(text); }
  void BeginWaitCursor() override { ::BeginWaitCursor(); }
  void EndWaitCursor() override { ::EndWaitCursor(); }
};

}  // namespace

void RefreshLibrary() {
  KalbenchScanHost host;
  RefreshModuleLibrary(host);
}
