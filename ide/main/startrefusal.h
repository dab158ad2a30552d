#pragma once
// Kalbench does not start without its shared memory. A person who started it from a desktop reads why
// in a box, as a terminal shows it on standard error.
#include <string>

// Why the shared memory cannot be opened, in the user's language: the lock folder by its name when it
// was refused, else the shared memory itself.
std::string SharedMemoryRefusal();
