#pragma once
// Small PE images made by the tests: a DOS header, the PE header with a PE32 optional header, and a
// ".text" section, with or without a ".rsrc" section holding icon 1 (16 bytes of 0xAA) and a named
// RCDATA resource "CFG" (8 bytes of 0xBB).
#include <cstdint>
#include <string>

struct PeFixture {
  std::string bytes;

  void U16(size_t at, uint16_t v) { bytes[at] = char(v), bytes[at + 1] = char(v >> 8); }
  void U32(size_t at, uint32_t v) { U16(at, uint16_t(v)), U16(at + 2, uint16_t(v >> 16)); }

  static constexpr size_t Pe = 0x40, Sections = Pe + 24 + 224, Rsrc = 0x400;
  static constexpr size_t IconData = Rsrc + 0x100, NamedData = Rsrc + 0x120;

  explicit PeFixture(bool withResources) : bytes(withResources ? 0x600 : 0x400, '\0') {
    bytes[0] = 'M', bytes[1] = 'Z';
    U32(0x3C, Pe);
    bytes.replace(Pe, 4, std::string("PE\0\0", 4));
    U16(Pe + 4, 0x14C);
    U16(Pe + 6, withResources ? 2 : 1);
    U16(Pe + 20, 224);
    U16(Pe + 24, 0x10B);
    Section(0, ".text", 0x1000, 0x200, 0x200);
    if (!withResources) return;
    Section(1, ".rsrc", 0x2000, 0x200, Rsrc);
    // Root: types 3 (icon) and 10 (RCDATA).
    Directory(0x00, 0, 2);
    Entry(0x10, 3, 0x80000020);
    Entry(0x18, 10, 0x80000060);
    // Icon 1, its language, its data.
    Directory(0x20, 0, 1);
    Entry(0x30, 1, 0x80000038);
    Directory(0x38, 0, 1);
    Entry(0x48, 0x409, 0x50);
    Data(0x50, 0x2100, 16);
    // RCDATA "CFG".
    Directory(0x60, 1, 0);
    Entry(0x70, 0x80000090, 0x80000078);
    Directory(0x78, 0, 1);
    Entry(0x88, 0x409, 0xA0);
    U16(Rsrc + 0x90, 3);
    for (size_t i = 0; i < 3; ++i) U16(Rsrc + 0x92 + 2 * i, uint16_t("CFG"[i]));
    Data(0xA0, 0x2120, 8);
    bytes.replace(IconData, 16, std::string(16, char(0xAA)));
    bytes.replace(NamedData, 8, std::string(8, char(0xBB)));
  }

  void Section(size_t index, const char* name, uint32_t virtualAddress, uint32_t rawSize, uint32_t rawOffset) {
    const size_t at = Sections + 40 * index;
    bytes.replace(at, std::string(name).size(), name);
    U32(at + 8, rawSize);
    U32(at + 12, virtualAddress);
    U32(at + 16, rawSize);
    U32(at + 20, rawOffset);
  }
  void Directory(size_t at, uint16_t named, uint16_t ids) { U16(Rsrc + at + 12, named), U16(Rsrc + at + 14, ids); }
  void Entry(size_t at, uint32_t name, uint32_t offset) { U32(Rsrc + at, name), U32(Rsrc + at + 4, offset); }
  void Data(size_t at, uint32_t rva, uint32_t size) { U32(Rsrc + at, rva), U32(Rsrc + at + 4, size); }
};

// An icon file: the 6-byte header, one 16-byte directory entry, then `dataSize` bytes of 0x5A.
inline std::string IconFile(size_t dataSize) {
  std::string icon(22, '\0');
  icon[2] = 1, icon[4] = 1;
  return icon + std::string(dataSize, char(0x5A));
}
