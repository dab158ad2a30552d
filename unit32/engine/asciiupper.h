// The engine's names (classes, tasks, forms, objects) compared upper-cased: ASCII letters only, so that
// other bytes pass unchanged.
#pragma once

#include <string>

inline std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}
