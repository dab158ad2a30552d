#pragma once
// The one way a save replaces a file: the new content goes to a temporary file beside the target, is
// flushed to the disk, renamed over the target, and the folder is flushed too. After a failure, a
// crash or a power cut the target holds either its former content or the whole new one.
//
// A writer holds a flock on its temporary file from the moment the file has its name until the
// rename: a temporary file of the target's that nobody holds was left by a writer that died (SIGKILL,
// a power cut), and every replacing write of the target removes those first.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Writes all of data to the descriptor; false on the first failed write.
bool writeAll(int fd, std::string_view data);

// The permission bits of a replacing write: KeepMode keeps those of the file replaced and gives a new
// file newFileBits less the umask, as open(2) would; a mode of 0 to 07777 sets exactly those bits.
constexpr int KeepMode = -1;

// Replaces the file at path (a Linux path) with what write puts into the descriptor it is given;
// write returns false when it failed. Returns 0, or the errno of the step that failed.
int replaceFileWith(const std::string& path, int mode, const std::function<bool(int fd)>& write,
                    int newFileBits = 0666);

// Replaces the file at path with data, as above.
int replaceFile(const std::string& path, std::string_view data, int mode = KeepMode);

// Deletes the temporary files that replacing writes of path left beside it when their writer died;
// those of a writer still at work are never touched. Every replacing write does it first.
void removeLeftTemporaries(const std::string& path);

}  // namespace platform
