/*
 * Writes the bytes to a uniquely named sibling of the target, flushes it to disk and only then
 * renames it over the target; a failed step removes the sibling and leaves the old content.
 */
#include "editors/ladder/replacefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/paths.h"

bool WriteFileReplacing(const std::string& path, const std::string& bytes) {
  std::string target = platform::resolvePath(path);
  // Same directory as the target, because rename cannot cross file systems.
  std::string temp = target + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  fchmod(fd, 0644);  // mkstemp creates the file readable by its owner alone
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == bytes.size() && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}
