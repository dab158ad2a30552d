#include "tools/profiset/dp/cardmessage.h"

std::string FillMessage(const std::string& text, const std::vector<std::string>& values) {
  std::string filled;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t n = i + 1 < text.size() && text[i] == '%' ? size_t(text[i + 1] - '1') : values.size();
    if (n < values.size()) {
      filled += values[n];
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}
