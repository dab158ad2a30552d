#pragma once
// A test program's temporary folders (isolated.h, MakeTestFolder) at its end, by the program, by its
// keeper, or by a later test program when neither could.
#include <string>
#include <utility>
#include <vector>

// Removes the folder with the shared blocks whose lock files lie in its "run" folder, as their last user
// would have; a block that a live process still holds or holds open (under the same name again) stays,
// and the folder with it. True when the folder is gone.
bool RemoveTestFolder(const std::string& folder);

// This user's test folders, each with the mark of the program that made it (testkeeper.h).
std::vector<std::pair<std::string, std::string>> TestFolders();

// Removes, as RemoveTestFolder does, the folders of test programs that have ended and that no process
// marked as theirs outlives: no keeper was left to remove them (CTest ends a program's keeper with the
// program at its timeout). What a live program, its keeper or what it started still uses stays.
void RemoveFoldersOfEndedTestPrograms();
