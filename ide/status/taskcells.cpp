/*
 * Plain text conversions that share no state and report no error: text that cannot be read still
 * gives a usable period or status.
 */
#include "ide/status/taskcells.h"

#include <limits>

int32_t PeriodFromText(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 1;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  int64_t value = 0;
  constexpr int64_t Limit = int64_t(std::numeric_limits<int32_t>::max());
  // Digits are no longer added once value has passed Limit, so it stays under 2.2e10 and int64_t
  // cannot overflow, however long the text.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value <= Limit) value = value * 10 + (text[i] - '0');
  if (negative || value <= 0) return 1;
  if (value > Limit) value = Limit;
  return int32_t(value > 10 ? value - value % 10 : value);
}

std::string StatusFromText(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  return i == std::string::npos || text[i] == 'S' || text[i] == 's' ? "Stop" : "Run";
}

std::string TaskListText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + "\r\n";
  return text;
}
