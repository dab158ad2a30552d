#pragma once
// Files carried inside an executable: zlib-compressed copies appended after the program image and
// found through the marker "GPI_SIZE" followed by the archive's file offset. Every reader of the
// system's data files asks the archive of the running program first and falls back to the disk.
//
// Layout after the image: entries from the archive offset to the end of the file, each a u32 length
// (little-endian), the upper-case file name as a short string (length byte + up to 255 bytes,
// Windows-1252), and that many bytes of one zlib stream holding the whole file.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

// The largest file one entry may hold. The format records no inflated size, so this bounds the
// memory a reader spends on an entry: one that inflates past it is damaged, and the builder refuses a
// larger file.
inline constexpr uint32_t ArchiveMaxEntrySize = 64u << 20;

// ---- Reading (every program)

// Takes programPath as the running program and finds its archive. Runs by itself on the first use of
// the readers below; tests and tools may point it at another file.
void InitExeArchive(const std::string& programPath = "/proc/self/exe");
// Archive offset of a file, 0 when it carries none (no marker, the unpatched placeholder, or an
// offset not inside the file).
uint32_t FindExeArchive(const std::string& fileName);
// True when the running program's archive holds the file-name part of fileName (any folder, any case).
bool IsArchivedFile(const std::string& fileName);
// The archived entry of that name, else the disk file fileName itself, else nullptr. A damaged entry
// (one that does not inflate, or inflates past ArchiveMaxEntrySize) gives nullptr with
// ArchiveErrorText set; it never reads as an empty file.
std::unique_ptr<std::istream> OpenArchivedFile(const std::string& fileName);
// Writes the archived file to destinationPath; false when it is not archived, is damaged, or cannot be
// written.
bool ExtractArchivedFile(const std::string& archivedName, const std::string& destinationPath);
// Appends the name of every entry, in file order; false when the program carries no archive or the
// archive is damaged.
bool ListArchivedFiles(std::vector<std::string>& list);
// What went wrong in the last read of a damaged archive; empty when nothing did.
std::string ArchiveErrorText();

// ---- Writing (the executable builder)

// Makes an executable ready to receive entries at its current end: patches the offset after its first
// marker with the file size and returns that size; a file without any marker gets the marker and an
// offset pointing just past them appended, and 0 is returned. -1 when the file cannot be changed.
int64_t PrepareExeArchive(const std::string& exeName);
// The two folders where AddFileToExe looks for a file that is not found as named.
void SetArchiveSearchFolders(const std::string& first, const std::string& second);
// Starts a build: forgets the names already added.
void ClearAddedFileNames();
// Appends one file to the executable, once per build (a name already added gives true and writes
// nothing); false when the file is found nowhere, is larger than ArchiveMaxEntrySize, or cannot be
// read, compressed or written.
bool AddFileToExe(const std::string& exeName, const std::string& fileName);
// Ends a build: closes the executable being written; false when its last writes failed.
bool CloseExeBuild();

bool ReadFileToString(const std::string& fileName, std::string& data);
