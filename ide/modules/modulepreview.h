#pragma once
// The block a function module makes in a ladder diagram, drawn on a form: the frame (Frame1) whose
// height follows the pin counts, the input labels Text1..Text10, the output labels Text11..Text20 and
// the name labels Text21 (white) and Text22 (its navy shadow). CHOIXMF and VMODULE draw it.
#include <string>
#include <vector>

struct BlockPin {
  std::string name;
  int type;
};

// The frame's height: 26 pixels per row of max(inputs + 1, outputs) (the Entry pin is an input row),
// plus 30.
int BlockFrameHeight(size_t inputs, size_t outputs);
// A pin's label: lower case with the first letter upper case, cut to 14 characters.
std::string PinLabel(const std::string& name);

// On the current form: sets the frame's bottom (when setFrame), the labels and their hints, the name
// labels (12 characters of name). Returns the frame's new bottom.
int ShowBlock(const std::string& name, const std::vector<BlockPin>& inputs, const std::vector<BlockPin>& outputs,
              bool setFrame);
