#include "ide/main/editorpassword.h"

#include <fstream>

#include "platform/password.h"
#include "platform/paths.h"

bool EditorPassword::Load(const std::string& programFolder) {
  required_ = false;
  stored_.clear();
  std::ifstream in(platform::resolvePath(programFolder + "/MP"), std::ios::binary);
  if (!in) return false;
  required_ = true;
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();  // a file written on Windows
  stored_ = platform::isPasswordHash(line) ? line : platform::hashPassword(line);
  // A line no hash can be made of (a NUL byte) leaves stored_ empty: nothing is accepted.
  return true;
}

bool EditorPassword::Accepts(const std::string& answer) const {
  return !required_ || platform::checkPassword(answer, stored_);
}
