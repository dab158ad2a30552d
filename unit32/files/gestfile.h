#pragma once
// File and folder operations that every unit uses in place of the system's own calls. Paths may be
// written with `\`, a drive letter and any letter case (see platform/paths.h); `/`, `\` and `:` all
// separate path components. Results report success only when every step succeeded.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "unit32/files/filehandle.h"

// ---- Paths and texts

// Folder part up to the last separator, without it; a root keeps it ("C:\", "/").
std::string FileFolder(const std::string& path);
// File-name part, extension included.
std::string FileNamePart(const std::string& path);
// File-name part cut before its first dot.
std::string FileNameNoExt(const std::string& path);
// Extension from the last dot of the file-name part, dot included; empty without a dot.
std::string FileExtension(const std::string& path);
// The text without leading and trailing spaces and tabs.
std::string TrimBlanks(std::string_view text);
std::u16string TrimBlanks(std::u16string_view text);
// Stores value in variable when they differ; true when it did.
bool AssignIfChanged(const std::string& value, std::string& variable);
// The text (blanks around it allowed) as a number with a point as decimal separator, whatever the
// locale: optional sign, digits, optional fraction and exponent. False when it is not one.
bool TextToFloat(std::string_view text, double& value);
double StrToFloatOrZero(const std::string& text);

// ---- Folders

bool FolderExists(const std::string& path);
// Creates the folder and its missing parents; true when the folder exists afterwards (false for "").
bool CreateFolder(const std::string& path);
// Removes an empty folder.
bool RemoveFolder(const std::string& path);
// Appends the names (no folder) of the ordinary files matching mask, in name order. The last path
// component may hold `*` and `?`, matched without regard to case; "*.*" matches every name and a
// mask ending in ".*" also matches the name without extension. Hidden files and folders are skipped.
void ListFiles(std::vector<std::string>& list, const std::string& mask);

// ---- Files

// One file (an existing target is replaced); every file of a folder ("A\*.*" to "B\*.*"); or every
// extension of a name under another name ("A\Unit1.*" to "B\Unit2.*"). A target named AUX is refused;
// a copy of a file onto itself succeeds without copying.
bool CopyFiles(const std::string& source, const std::string& target);
// Deletes every file matching path ("Name.*" = every extension). True when something matched and
// every deletion succeeded; a failed deletion is reported ("Error DeleteFile ").
bool DeleteFiles(const std::string& path);
// Moves one file (never over another existing file), or renames every extension of a name inside its
// own folder ("A\Old.*" to "New.*").
bool RenameFiles(const std::string& source, const std::string& target);
// Replaces the file's content with data through platform::replaceFile: a failure or a crash never
// leaves a half-written file.
bool WriteWholeFile(const std::string& path, std::string_view data);
// Appends the whole source file to the target, created when missing; nothing is written when the
// source is missing.
bool AppendFile(const std::string& source, const std::string& target);

// The exchange file through which a component hands a block of memory to a program it starts:
// "Trans.<id>" in the current folder, <id> being the process id of the program that began the
// exchange. Programs started afterwards inherit it through the environment variable KPLC_TRANS, so
// they share the file with their starter while unrelated programs keep their own.
std::string TransFileName();
// Replaces the exchange file with the bytes from first up to, not including, stop.
bool WriteTransFile(const void* first, const void* stop);
// Reads the whole exchange file into destination; false, with nothing read, when it holds more than
// capacity bytes.
bool ReadTransFile(void* destination, size_t capacity);

// ---- File variables that report failed opens to the user

// Receives a failed open or deletion: the prefix ("Error OpenTextFile ", "Error AppendTextFile ",
// "Error OpenFile ", "Error DeleteFile ") and the file name. The default writes both to stderr; an
// empty function restores it.
using FileErrorReporter = std::function<void(const std::string& prefix, const std::string& fileName)>;
void SetFileErrorReporter(FileErrorReporter reporter);
void ReportFileError(const std::string& prefix, const std::string& fileName);

// Opens for reading; a file that cannot be opened is created empty (and is then open for writing).
void OpenTextFile(TextFile& file, const std::string& name);
// Opens for appending; a file that cannot be opened is created empty.
void AppendTextFile(TextFile& file, const std::string& name);
void CloseTextFile(TextFile& file);
// Opens for reading and writing; a file that cannot be opened is created empty.
void OpenFile(UntypedFile& file, const std::string& name);
void CloseFile(UntypedFile& file);
bool SeekFile(UntypedFile& file, int64_t position);
// Reads exactly count bytes; fewer left in the file gives false.
bool ReadFileBlock(UntypedFile& file, void* buffer, size_t count);
