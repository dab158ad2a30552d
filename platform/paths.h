#pragma once
// Paths as the system's files and users write them ("C:\Prj\Demo.Lad", any letter case) turned into
// Linux paths that name what exists on disk.
//
// The rule: every `\` becomes `/`; a leading drive letter and its colon are dropped, so "C:\X\Y" names
// "/X/Y" and the drive-relative "C:X" names "X" in the current folder; then each component is matched
// against the folder that holds it: the exact name when it exists, else the first (in byte order) entry
// whose name is the same without regard to case. From the first component that matches nothing on,
// the rest is kept with the case given, so new files are created with the case the caller wrote.
#include <string>

namespace platform {

std::string resolvePath(const std::string& anyPath);

// True when both paths name the same file: the same inode when both exist, else the same absolute
// path without regard to case.
bool sameFile(const std::string& a, const std::string& b);

// True when path (or, for a path that does not exist yet, the nearest folder above it that does) lies
// on a CD-ROM: an ISO 9660 file system, or a UDF one mounted read-only. Any other read-only mount is
// not one: writing there fails like any other write.
bool isCdRom(const std::string& path);

// A UTF-8 name as UTF-16 with the letters of Latin-1 and Windows-1252 in lower case: two names are the
// same without regard to case when their folded forms are equal.
std::u16string foldCase(const std::string& utf8);

}  // namespace platform
