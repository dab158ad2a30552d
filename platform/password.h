#pragma once
// Passwords kept only as salted, deliberately slow hashes: crypt(3) from libxcrypt, yescrypt with the
// library's default cost. The answer is compared exactly as given (no trimming, letter case counts); a
// caller that normalises answers hashes the normalised text.
#include <string>

namespace platform {

// A storable text for password with a fresh random salt ("$y$..."); "" when no hash can be made or the
// password holds a NUL byte.
std::string hashPassword(const std::string& password);

// True when text is a hash of a strong method as hashPassword makes them (a crypt(3) setting that
// checkPassword takes).
bool isPasswordHash(const std::string& text);

// True when answer is the password that stored (a text of hashPassword) was made from. The hashes are
// compared in constant time; a stored text that is no hash of a strong method never matches.
bool checkPassword(const std::string& answer, const std::string& stored);

}  // namespace platform
