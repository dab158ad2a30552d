#pragma once
// The number of file descriptors a program may have open (RLIMIT_NOFILE).
#include <string>

namespace platform {

// Makes sure the program may open at least needed descriptors, raising its soft limit toward the hard
// one where that is lower. False, with the reason in why, when the hard limit allows fewer.
bool allowDescriptors(unsigned needed, std::string& why);

}  // namespace platform
