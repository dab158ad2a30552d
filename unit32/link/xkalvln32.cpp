#include "unit32/link/xkalvln32.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/shm.h"

namespace {

constexpr size_t UserCountAt = 0, EntryCountAt = 2, FirstEntryAt = 4;

platform::SharedBlock table;
std::mutex openGuard;
bool isOpen = false;

uint8_t* base() { return static_cast<uint8_t*>(table.data()); }

uint16_t get16(size_t at) {
  uint16_t v;
  std::memcpy(&v, base() + at, 2);
  return v;
}

void put16(size_t at, uint16_t v) { std::memcpy(base() + at, &v, 2); }

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

bool ensureOpen() {
  std::lock_guard g(openGuard);
  if (isOpen) return true;
  if (!table.open(LinkTableName, LinkTableSize)) return false;
  {
    // A fresh block is all zeros, so counting ourselves in is also how its creator starts it: a program
    // that joins before the creator gets here is counted all the same.
    std::lock_guard l(table);
    put16(UserCountAt, uint16_t(get16(UserCountAt) + 1));
  }
  static bool exitRegistered = false;
  if (!exitRegistered) exitRegistered = std::atexit(CloseLinkTable) == 0;
  isOpen = true;
  return true;
}

enum class Lookup { Found, NotFound, Damaged };

// Walks the entries (table locked). Found: at = the data of name. NotFound: at = just past the last
// entry. Damaged: an entry runs past the end of the block, so nothing in or after it can be trusted.
Lookup lookup(const std::string& upperName, size_t& at) {
  at = FirstEntryAt;
  for (uint16_t n = get16(EntryCountAt); n > 0; --n) {
    const uint8_t* name = base() + at;
    const void* nul = std::memchr(name, 0, LinkTableSize - at);
    if (!nul) return Lookup::Damaged;
    size_t nameLength = size_t(static_cast<const uint8_t*>(nul) - name);
    size_t data = at + nameLength + 3;
    if (data > LinkTableSize) return Lookup::Damaged;
    size_t size = get16(data - 2);
    if (data + size > LinkTableSize) return Lookup::Damaged;
    if (upper(std::string(reinterpret_cast<const char*>(name), nameLength)) == upperName) {
      at = data;
      return Lookup::Found;
    }
    at = data + size;
  }
  return Lookup::NotFound;
}

}  // namespace

bool OpenLinkTable() { return ensureOpen(); }

void CloseLinkTable() {
  std::lock_guard g(openGuard);
  if (!isOpen) return;
  {
    std::lock_guard l(table);
    uint16_t users = get16(UserCountAt);
    if (users > 0) put16(UserCountAt, uint16_t(users - 1));
  }
  table.close();
  isOpen = false;
}

// The wait is made outside openGuard: the table's routines go on meanwhile.
bool TakeLinkTurn(uint32_t waitMs) {
  {
    std::lock_guard g(openGuard);
    if (!isOpen) return true;
  }
  return table.tryTurnFor(std::chrono::milliseconds(waitMs));
}

void GiveLinkTurn() {
  std::lock_guard g(openGuard);
  if (isOpen) table.endTurn();
}

bool FindLinkVariable(const std::string& name, void*& address) {
  address = nullptr;
  if (!ensureOpen()) return false;
  std::lock_guard l(table);
  size_t at;
  Lookup r = lookup(upper(name), at);
  if (r != Lookup::Damaged && get16(EntryCountAt) > 0) address = base() + at;
  return r == Lookup::Found;
}

namespace {

// RegisterLinkVariable, with the size of the entry handed out.
void* registerSized(const std::string& name, uint16_t size, uint16_t& entrySize) {
  if (name.find('\0') != std::string::npos || !ensureOpen()) return nullptr;
  std::lock_guard l(table);
  size_t at;
  switch (lookup(upper(name), at)) {
    case Lookup::Found:
      entrySize = get16(at - 2);
      return base() + at;
    case Lookup::Damaged: return nullptr;
    case Lookup::NotFound: break;
  }
  size_t data = at + name.size() + 3;
  if (data + size > LinkTableSize) return nullptr;
  std::memcpy(base() + at, name.c_str(), name.size() + 1);
  put16(data - 2, size);
  put16(EntryCountAt, uint16_t(get16(EntryCountAt) + 1));
  entrySize = size;
  return base() + data;
}

}  // namespace

void* RegisterLinkVariable(const std::string& name, uint16_t size) {
  uint16_t entrySize;
  return registerSized(name, size, entrySize);
}

void BindLinkVariable(const std::string& name, void*& target, int size) {
  target = nullptr;
  uint16_t entrySize = 0;
  if (size < 0 || size > 0xFFFF) return;
  void* data = registerSized(name, uint16_t(size), entrySize);
  if (data && entrySize >= size) target = data;
}
