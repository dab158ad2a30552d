/*
 * Draws a module's block by selecting named figures of the current form one at a time. Each
 * successful SelectFormObject makes that figure the target of the calls after it, so every
 * selection is checked before anything is set.
 */
#include "ide/modules/modulepreview.h"

#include <algorithm>
#include <cctype>

#include "platform/codepage.h"
#include "pascal/modparams/modparams.h"
#include "unit32/engine/formops.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr int RowPixels = 26;
constexpr size_t LabelSlots = 10;

void ShowLabels(int first, const std::vector<BlockPin>& pins) {
  // Pins past the tenth get no label, and slots without a pin are hidden so that a smaller block
  // leaves none of a larger one's labels behind.
  for (size_t i = 0; i < LabelSlots; ++i) {
    if (!SelectFormObject("Text" + std::to_string(first + int(i)))) continue;
    if (i < pins.size()) {
      SetFigureText(platform::utf8ToWide(PinLabel(pins[i].name)));
      SetObjectHint(platform::utf8ToWide(ParamTypeName(uint8_t(pins[i].type))));
      ShowObject();
    } else {
      HideObject();
    }
  }
}

}  // namespace

int BlockFrameHeight(size_t inputs, size_t outputs) {
  // With 3 inputs and 5 outputs the rows are max(4, 5) = 5, giving 160; with 5 and 3 they are 6,
  // giving 186.
  return RowPixels * int(std::max(inputs + 1, outputs)) + 30;
}

std::string PinLabel(const std::string& name) {
  std::string label = name.substr(0, 14);
  for (char& c : label) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (!label.empty()) label[0] = char(std::toupper(static_cast<unsigned char>(label[0])));
  return label;
}

int ShowBlock(const std::string& name, const std::vector<BlockPin>& inputs, const std::vector<BlockPin>& outputs,
              bool setFrame) {
  // Stays 0 when the form has no Frame1.
  int bottom = 0;
  if (SelectFormObject("Frame1")) {
    if (setFrame) SetObjectBottom(GetObjectTop() + BlockFrameHeight(inputs.size(), outputs.size()));
    bottom = GetObjectBottom();
  }
  ShowLabels(1, inputs);
  ShowLabels(11, outputs);
  for (const char* label : {"Text21", "Text22"})
    if (SelectFormObject(label)) SetFigureText(platform::utf8ToWide(name.substr(0, 12)));
  return bottom;
}
