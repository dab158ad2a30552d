#pragma once
// Finds the files of a folder tree that hold a text. The state is the search's own: the text, the file
// pattern (folder and mask), the case option, a progress callback and the paths found. Files are
// read as bytes, in blocks, so a NUL of a binary file does not end the search; unreadable files are
// skipped and symbolic links to folders are not followed.
#include <functional>
#include <string>
#include <vector>

// The text searched, as bytes; upper-cased by RunFileSearch when the case is ignored.
extern std::string SearchText;
// A folder and a mask ("*.pas"), "/" or "\" between the parts; relative to the current folder.
extern std::string SearchPattern;
extern bool SearchIgnoreCase;  // initially true
// Called with every folder and file before it is searched; false ends the search of the remaining
// sub-folders. Empty: always go on.
extern std::function<bool(const std::string& path)> SearchProgress;
extern std::vector<std::string> SearchResults;

// Bytes read per block.
constexpr size_t SearchBlockSize = 65519;

// True when the search text is empty or occurs in the file; false for an empty or unreadable file.
bool FileContainsText(const std::string& path);
// Adds the folder's files that match the mask and hold the text, then, unless the progress callback
// stopped the folder, searches its sub-folders until one is stopped. False when the search stopped.
bool SearchFolder(const std::string& folder, const std::string& mask);
// Empties the results and searches the search pattern's folder and sub-folders. A pattern
// naming a folder searches its *.PAS files; a mask without a dot gets ".PAS" appended.
void RunFileSearch();
