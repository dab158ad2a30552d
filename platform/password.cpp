#include "platform/password.h"

#include <crypt.h>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

constexpr const char* Method = "$y$";  // yescrypt

bool hasNul(const std::string& s) { return s.find('\0') != std::string::npos; }

// crypt_rn's work area (32 KB, so not on the stack), wiped after use since it holds state derived from
// the password.
struct WorkArea {
  std::unique_ptr<crypt_data> data = std::make_unique<crypt_data>();
  ~WorkArea() {
    if (data) explicit_bzero(data.get(), sizeof(crypt_data));
  }
  const char* hash(const std::string& phrase, const char* setting) {
    return crypt_rn(phrase.c_str(), setting, data.get(), sizeof(crypt_data));
  }
};

}  // namespace

std::string hashPassword(const std::string& password) {
  if (hasNul(password)) return "";
  std::unique_ptr<char, decltype(&std::free)> setting(crypt_gensalt_ra(Method, 0, nullptr, 0), &std::free);
  if (!setting) return "";
  WorkArea work;
  const char* hashed = work.hash(password, setting.get());
  return hashed && hashed[0] == '$' ? hashed : "";
}

// A whole hash gives a hash of its own length for any phrase; a bare setting gives a longer one or none.
bool isPasswordHash(const std::string& text) {
  if (hasNul(text) || text[0] != '$' || crypt_checksalt(text.c_str()) != CRYPT_SALT_OK) return false;
  WorkArea work;
  const char* hashed = work.hash("", text.c_str());
  return hashed && hashed[0] == '$' && std::strlen(hashed) == text.size();
}

bool checkPassword(const std::string& answer, const std::string& stored) {
  if (hasNul(answer) || hasNul(stored) || crypt_checksalt(stored.c_str()) != CRYPT_SALT_OK) return false;
  WorkArea work;
  const char* hashed = work.hash(answer, stored.c_str());
  if (!hashed || std::strlen(hashed) != stored.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < stored.size(); ++i) difference |= static_cast<unsigned char>(hashed[i] ^ stored[i]);
  return difference == 0;
}

}  // namespace platform
