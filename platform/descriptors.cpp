/*
 * Raises the process's soft limit on open files to the number asked for, where the hard limit
 * leaves room.
 */
#include "platform/descriptors.h"

#include <sys/resource.h>

namespace platform {

bool allowDescriptors(unsigned needed, std::string& why) {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= needed) return true;
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= needed) {
    // Only the soft limit changes: soft 1024, hard 4096 and needed 2000 give soft 2000.
    limit.rlim_cur = needed;
    if (setrlimit(RLIMIT_NOFILE, &limit) == 0) return true;
  }
  const rlim_t allowed = limit.rlim_max < needed ? limit.rlim_max : limit.rlim_cur;
  why = "only " + std::to_string(allowed) + " open files are allowed (ulimit -n), " +
        std::to_string(needed) + " are needed";
  return false;
}

}  // namespace platform
