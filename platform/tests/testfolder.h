#pragma once
// A test program's temporary folder (isolated.h) at its end, by the program or by its keeper.
#include <string>

// Removes the folder with the shared blocks whose lock files lie in its "run" folder, as their last user
// would have; a block that a live process still holds stays, and the folder with it. True when the folder
// is gone.
bool RemoveTestFolder(const std::string& folder);
