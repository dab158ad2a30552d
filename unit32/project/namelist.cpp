/*
 * Searches and sorts names without regard to case, using the Windows-1252 helpers.
 */
#include "unit32/project/namelist.h"

#include <algorithm>

#include "unit32/project/projecttext.h"

int NameList::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (SameAnsiText(names_[i], name)) return static_cast<int>(i);
  return -1;
}

void NameList::Sort() {
  // Stable, so names differing only in case keep their order.
  std::stable_sort(names_.begin(), names_.end(),
                   [](const std::string& a, const std::string& b) { return AnsiUpperCase(a) < AnsiUpperCase(b); });
}
