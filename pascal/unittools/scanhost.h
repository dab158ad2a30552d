#pragma once
// What the library refresh asks of the program around it: the prompt layer's questions and messages,
// the step text and the wait cursor. Texts are the system's French texts, translated when shown;
// `detail` (file or module names) is shown under the text as it is. The defaults do nothing and
// decline, so the refresh also runs without a window.
#include <string>

class ScanHost {
 public:
  virtual ~ScanHost() = default;
  virtual bool AskYesNo(const std::string& caption, const std::string& text, const std::string& detail) {
    return false;
  }
  virtual void ShowInformation(const std::string& caption, const std::string& text, const std::string& detail) {}
  virtual void SetStepText(const std::string& text) {}
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
};
