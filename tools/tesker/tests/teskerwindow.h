#pragma once
// Tesker's window offscreen on a project of the test's own (see teskerproject.h).
#include <filesystem>

#include "platform/tests/isolated.h"
#include "tools/shared/pagecontrol.h"
#include "tools/shared/tests/toolwindowkit.h"
#include "tools/tesker/teskerform.h"
#include "tools/tesker/tests/teskerproject.h"
#include "unit32/prompt/prompt.h"

class TeskerWindow : public ToolWindowTest {
protected:
  TeskerWindow() : ToolWindowTest("TESKER", "Window4") {}
  bool InitWindow() override { return InitTeskerForm(); }
  void FreeWindow() override { FreeTeskerForm(); }
  HmiForm* Window() override { return TeskerForm(); }
  void SetUp() override {
    ToolWindowTest::SetUp();
    MakeTeskerProject(ProjectFolder, false);
  }
  // The row's cells from the left, empty ones left alone.
  void FillRow(int row, std::initializer_list<const char16_t*> cells) {
    int col = 0;
    for (const char16_t* text : cells) {
      if (*text) Enter(col, row, text);
      ++col;
    }
  }
  // Quitter: whether it asked before closing (offscreen questions take their default answer, Yes).
  bool QuitterAsks() {
    ClearPromptLog();
    Click("Button2");
    const bool asked = !PromptLog().empty() && PromptLog()[0].caption == QStringLiteral("Confirmez Quitter");
    EXPECT_FALSE(form->isVisible());
    return asked;
  }
  PageControlWidget* Pages() { return dynamic_cast<PageControlWidget*>(FindFormComponent(form, "Window1")); }
};
