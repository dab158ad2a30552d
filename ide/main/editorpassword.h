#pragma once
// The editor password: the first line of the file MP in the program folder. Without the file there is
// no password. The line is either a crypt(3) hash (as platform/password makes them, or `mkpasswd`) or
// the password itself; a plain line is hashed as it is read, so only a hash is kept. Answers are
// checked through the one password check of the system (constant-time).
#include <string>

class EditorPassword {
public:
  // Reads <programFolder>/MP (the name in any case). False when there is no such file.
  bool Load(const std::string& programFolder);
  bool Required() const { return required_; }
  // The answer (UTF-8) is the password, letter case included; no password accepts everything.
  bool Accepts(const std::string& answer) const;

private:
  bool required_ = false;
  std::string stored_;  // a hash
};
