/*
 * Keeps a small registry in one text file that is parsed afresh for each call, so no state stays
 * in memory between calls. Lookups load the file without a lock and search the parsed keys.
 * Changes go through update, which locks, loads, applies a callback and replaces the file only if
 * the callback returns true. Keys pass through normalKey before they are compared or stored.
 */
#include "platform/registry.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/replacefile.h"

namespace platform {
namespace {

struct Key {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;
};
using Store = std::vector<Key>;

// Folds only ASCII letters: the bytes of other UTF-8 characters must match exactly.
bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// Splits at backslashes and drops empty parts, so "\A\\B\" becomes "A\B" and "\" becomes the empty
// key.
std::string normalKey(const std::string& key) {
  std::string out, part;
  std::istringstream in(key);
  while (std::getline(in, part, '\\'))
    if (!part.empty()) out += (out.empty() ? "" : "\\") + part;
  return out;
}

// In the file, names escape '\\', line breaks, '=' and a leading '[' (which starts a key line); values
// escape '\\' and line breaks.
std::string escape(const std::string& s, bool name) {
  std::string out = name && !s.empty() && s[0] == '[' ? "\\" : "";
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '=' && name) out += "\\=";
    else out += c;
  }
  return out;
}

std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept as it is.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

Store parse(const std::string& text) {
  Store store;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Key names stand here unescaped. A value line cannot be mistaken for a key line, because
    // escape puts a backslash before a leading '['.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      store.push_back({line.substr(1, line.size() - 2), {}});
      continue;
    }
    if (store.empty()) continue;
    // Looks for the first '=' that is not escaped by stepping over each backslash pair: in a\=b=c
    // it stops at index 4, giving the name "a=b" and the value "c".
    size_t eq = 0;
    while (eq < line.size() && line[eq] != '=') eq += line[eq] == '\\' ? 2 : 1;
    // Skips lines without a separator, such as the blank line that format writes after each key. A
    // trailing backslash can carry eq one past the size, hence >=.
    if (eq >= line.size()) continue;
    store.back().values.emplace_back(unescape(line.substr(0, eq)), unescape(line.substr(eq + 1)));
  }
  return store;
}

std::string format(const Store& store) {
  std::string text;
  for (const Key& k : store) {
    text += "[" + k.name + "]\n";
    for (const auto& [name, value] : k.values) text += escape(name, true) + "=" + escape(value, false) + "\n";
    text += "\n";
  }
  return text;
}

std::string configFolder() {
  // Only an absolute XDG_CONFIG_HOME counts; otherwise HOME is used, then the password entry, then
  // /tmp.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kplc";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/.config/kplc";
}

bool makeFolders(const std::string& path) {
  // Creates each prefix that ends before a slash, then the whole path. Starting at 1 leaves out
  // the empty prefix before the leading slash.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    if (mkdir(path.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// A file that does not exist yet gives an empty store.
Store load() {
  std::ifstream f(registryPath(), std::ios::binary);
  std::ostringstream text;
  text << f.rdbuf();
  return parse(text.str());
}

// The pointer leads into the store's vector and is lost once a key is added or the store goes
// away.
Key* findKey(Store& store, const std::string& key) {
  for (Key& k : store)
    if (sameText(k.name, key)) return &k;
  return nullptr;
}

// Runs change on the stored keys with the file locked; when it returns true, the file is replaced by a
// complete new copy.
bool update(const std::function<bool(Store&)>& change) {
  const std::string path = registryPath();
  if (!makeFolders(configFolder())) return false;
  // The lock needs a file of its own: the registry file is replaced by a rename, so a lock on it
  // would stay with the old inode.
  int lockFd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0) return false;
  while (flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
  }
  // Loading must follow the lock, or a change written by another process in between would be
  // overwritten.
  Store store = load();
  bool ok = change(store);
  if (ok) ok = replaceFile(path, format(store), 0600) == 0;
  close(lockFd);
  return ok;
}

}  // namespace

std::string registryPath() {
  std::string file = "registry";
  const char* instance = std::getenv("KPLC_INSTANCE");
  if (instance && *instance) {
    // Slashes become '_' so that the instance stays part of one file name: "a/b" gives
    // registry.a_b.txt.
    std::string i(instance);
    for (char& c : i)
      if (c == '/') c = '_';
    file += "." + i;
  }
  return configFolder() + "/" + file + ".txt";
}

bool regReadString(const std::string& key, const std::string& valueName, std::string& out) {
  Store store = load();
  Key* k = findKey(store, normalKey(key));
  if (!k) return false;
  for (const auto& [name, value] : k->values)
    if (sameText(name, valueName)) {
      out = value;
      return true;
    }
  return false;
}

bool regWriteString(const std::string& key, const std::string& valueName, const std::string& value) {
  const std::string name = normalKey(key);
  // Key lines are written unescaped, so a line break in the name would split the line and spoil
  // the file.
  if (name.find_first_of("\r\n") != std::string::npos) return false;
  return update([&](Store& store) {
    Key* k = findKey(store, name);
    if (!k) k = &store.emplace_back(Key{name, {}});
    for (auto& v : k->values)
      if (sameText(v.first, valueName)) {
        v.second = value;
        return true;
      }
    k->values.emplace_back(valueName, value);
    return true;
  });
}

bool regCreateKey(const std::string& key) {
  const std::string name = normalKey(key);
  if (name.empty()) return true;
  if (name.find_first_of("\r\n") != std::string::npos) return false;
  // update returns false both for a failed write and for a key that needs no write; existed tells
  // the two apart.
  bool existed = false;
  bool written = update([&](Store& store) {
    existed = findKey(store, name) != nullptr;
    if (!existed) store.push_back(Key{name, {}});
    return !existed;
  });
  return written || existed;
}

bool regDeleteValue(const std::string& key, const std::string& valueName) {
  const std::string name = normalKey(key);
  return update([&](Store& store) {
    Key* k = findKey(store, name);
    if (!k) return false;
    for (auto v = k->values.begin(); v != k->values.end(); ++v)
      if (sameText(v->first, valueName)) {
        // Erasing invalidates the iterator, so the loop must end here. The key itself stays, even
        // without values.
        k->values.erase(v);
        return true;
      }
    return false;
  });
}

std::vector<std::pair<std::string, std::string>> regEnumValues(const std::string& key) {
  Store store = load();
  Key* k = findKey(store, normalKey(key));
  return k ? k->values : std::vector<std::pair<std::string, std::string>>{};
}

bool regKeyExists(const std::string& key) {
  const std::string name = normalKey(key);
  if (name.empty()) return true;
  // A key also exists through its subkeys. The backslash test keeps "A\BC" from counting as a key
  // below "A\B".
  for (const Key& k : load())
    if (sameText(k.name, name) ||
        (k.name.size() > name.size() && k.name[name.size()] == '\\' && sameText(k.name.substr(0, name.size()), name)))
      return true;
  return false;
}

}  // namespace platform
