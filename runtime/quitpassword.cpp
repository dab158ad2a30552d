#include "runtime/quitpassword.h"

#include "platform/registry.h"
#include "runtime/sha256.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projecttext.h"

namespace {

// The digests of the two passwords accepted before they became a setting.
constexpr const char* DefaultQuitPasswords =
    "34abf9bac01e8ac6699b8968c1767041ea36380131a53a2f3491e46ff27c93f3;"
    "1ae1522db9452eb11cc84ed16cc8e8098064e8f602317c7ab7946a7d6b53c732";

std::string Normalised(const std::string& text) { return AnsiUpperCase(TrimBlanks(text)); }

std::string StoredDigests() {
  std::string digests;
  if (platform::regReadString(CyclorSettingsKey, QuitPasswordsValue, digests)) return digests;
  platform::regWriteString(CyclorSettingsKey, QuitPasswordsValue, DefaultQuitPasswords);
  return DefaultQuitPasswords;
}

}  // namespace

std::string QuitPasswordDigest(const std::string& password) { return Sha256Hex(Normalised(password)); }

bool QuitPasswordAccepted(const std::string& answer) {
  std::string normalised = Normalised(answer);
  if (normalised.empty()) return false;
  std::string digest = Sha256Hex(normalised);
  std::string digests = StoredDigests();
  for (size_t start = 0; start <= digests.size();) {
    size_t end = digests.find(';', start);
    if (end == std::string::npos) end = digests.size();
    if (TrimBlanks(std::string_view(digests).substr(start, end - start)) == digest) return true;
    start = end + 1;
  }
  return false;
}
