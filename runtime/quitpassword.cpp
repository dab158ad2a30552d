/*
 * Checks a typed answer against a stored list of password entries. The answer is normalised first,
 * then compared with entries read afresh on each call. A missing list is built from the defaults
 * and written back, and a match on an old digest rewrites the list with a new hash in its place.
 */
#include "runtime/quitpassword.h"

#include <vector>

#include "platform/password.h"
#include "platform/registry.h"
#include "runtime/sha256.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projecttext.h"

namespace {

// The two passwords accepted before they became a setting.
constexpr const char* DefaultQuitPasswords[] = {"QUARTZ", "102938"};

std::string Normalised(const std::string& text) { return AnsiUpperCase(TrimBlanks(text)); }

std::vector<std::string> Entries(const std::string& value) {
  std::vector<std::string> entries;
  // The bound includes value.size() so that the last entry, which no ";" ends, is handled too. For
  // "A;;B": 0 to 1 gives "A", 2 to 2 is empty and skipped, 3 to 4 gives "B", and start 5 ends the
  // loop.
  for (size_t start = 0; start <= value.size();) {
    size_t end = value.find(';', start);
    if (end == std::string::npos) end = value.size();
    std::string entry = TrimBlanks(std::string_view(value).substr(start, end - start));
    if (!entry.empty()) entries.push_back(entry);
    start = end + 1;
  }
  return entries;
}

void Store(const std::vector<std::string>& entries) {
  std::string value;
  for (const std::string& entry : entries) value += (value.empty() ? "" : ";") + entry;
  platform::regWriteString(CyclorSettingsKey, QuitPasswordsValue, value);
}

std::vector<std::string> StoredEntries() {
  std::string value;
  if (platform::regReadString(CyclorSettingsKey, QuitPasswordsValue, value)) return Entries(value);
  std::vector<std::string> entries;
  for (const char* password : DefaultQuitPasswords) {
    // Hashed as written, without Normalised: a default must already be upper case without outer
    // blanks to match an answer.
    std::string hash = platform::hashPassword(password);
    if (hash.empty()) return {};
    entries.push_back(hash);
  }
  Store(entries);
  return entries;
}

// The older form of an entry: SHA-256 as 64 lower-case hexadecimal digits.
bool OldDigest(const std::string& entry) {
  return entry.size() == 64 && entry.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

std::string QuitPasswordHash(const std::string& password) { return platform::hashPassword(Normalised(password)); }

bool QuitPasswordAccepted(const std::string& answer) {
  std::string normalised = Normalised(answer);
  if (normalised.empty()) return false;
  std::vector<std::string> entries = StoredEntries();
  for (std::string& entry : entries) {
    if (!OldDigest(entry)) {
      if (platform::checkPassword(normalised, entry)) return true;
      continue;
    }
    if (entry != Sha256Hex(normalised)) continue;
    std::string hash = platform::hashPassword(normalised);
    // When hashing fails the old digest stays stored, and the answer is still accepted.
    if (!hash.empty()) {
      entry = hash;
      Store(entries);
    }
    return true;
  }
  return false;
}
