#pragma once
// Pieces of the appended-archive format shared by its reader and its writer.
#include <cstdint>
#include <cstdio>
#include <string>

namespace archive {

// The 8 marker bytes "GPI_SIZE".
std::string marker();
// Offset of the first marker in the file, -1 when there is none.
int64_t findMarker(std::FILE* file);
// The name an entry is stored and looked up under: the file-name part of a path, in Windows-1252,
// upper case, at most 255 bytes.
std::string entryKey(const std::string& path);

uint32_t getU32(const unsigned char* bytes);
void putU32(unsigned char* bytes, uint32_t value);

}  // namespace archive
