#pragma once
// The one way a save replaces a file: the new content goes to a temporary file beside the target, is
// flushed to the disk, renamed over the target, and the folder is flushed too. After a failure, a
// crash or a power cut the target holds either its former content or the whole new one, and no
// temporary file is left behind.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Writes all of data to the descriptor; false on the first failed write.
bool writeAll(int fd, std::string_view data);

// Replaces the file at path (a Linux path) with what write puts into the descriptor it is given;
// write returns false when it failed. mode gives the new file's permission bits; -1 keeps those of the
// file replaced (0644 for a new file). Returns 0, or the errno of the step that failed.
int replaceFileWith(const std::string& path, int mode, const std::function<bool(int fd)>& write);

// Replaces the file at path with data, as above.
int replaceFile(const std::string& path, std::string_view data, int mode = -1);

// Deletes the temporary files that replacing writes of path left beside it when their writer died
// (SIGKILL, a power cut). Only for a caller holding the lock that every writer of path takes: then no
// such file belongs to a writer still at work.
void removeLeftTemporaries(const std::string& path);

}  // namespace platform
