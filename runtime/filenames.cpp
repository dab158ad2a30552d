/*
 * Judges the name by its characters alone, without looking at the disk.
 */
#include "runtime/filenames.h"

bool IsBareFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 4 keeps the NUL in the set; as a plain C string the literal would end
  // before it.
  return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}
