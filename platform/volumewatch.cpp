/*
 * Picks out of a mount table the volumes on removable disks and reports how that set changes. The
 * constructor records the volumes present, then starts a thread; Run waits for a change, the
 * period or a stop, builds the set afresh and compares it with the last one. Once started, the
 * thread alone uses volumes_, so no lock guards it.
 */
#include "platform/volumewatch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A field of the mount table, its blanks written as octal escapes ("\040").
std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // In "My\040Disk" the digits 040 are read in base 8 as 32, a space, and skipped; a backslash
    // with fewer than three characters after it is copied as it is.
    if (field[i] == '\\' && i + 3 < field.size()) {
      out += char(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::string Resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// A missing file reads as empty text, which counts as not set.
bool FlagSet(const std::string& path) { return ReadAll(path).substr(0, 1) == "1"; }

// The device's entry under sysBlock (a partition's is inside its disk's): removable when it or its
// disk says so, or when it hangs on a USB or MMC bus.
bool IsRemovableDevice(const std::string& device, const std::string& sysBlock) {
  const std::string resolved = Resolved(device);
  const std::string name = resolved.substr(resolved.find_last_of('/') + 1);
  const std::string entry = sysBlock + "/" + name;
  if (access(entry.c_str(), F_OK) != 0) return false;
  const std::string place = Resolved(entry);
  if (place.find("/usb") != std::string::npos || place.find("/mmc") != std::string::npos) return true;
  // For a partition at .../sdb/sdb1 the second test reads .../sdb/removable, the flag of its disk.
  return FlagSet(place + "/removable") || FlagSet(place.substr(0, place.find_last_of('/')) + "/removable");
}

}  // namespace

std::set<std::string> RemovableVolumes(const std::string& mountTable, const std::string& sysBlock) {
  std::set<std::string> volumes;
  std::istringstream lines(mountTable);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    if (!(fields >> device >> mountPoint) || device.rfind("/dev/", 0) != 0) continue;
    if (IsRemovableDevice(Unescape(device), sysBlock)) volumes.insert(Unescape(mountPoint));
  }
  return volumes;
}

VolumeWatch::VolumeWatch(Event event, std::string mountTable, std::string sysBlock, int periodMs)
    : event_(std::move(event)), mountTable_(std::move(mountTable)), sysBlock_(std::move(sysBlock)), periodMs_(periodMs) {
  // Without the pipe no thread starts, and the destructor then has nothing to join.
  if (pipe2(wake_, O_CLOEXEC) != 0) return;
  volumes_ = RemovableVolumes(ReadAll(mountTable_), sysBlock_);
  thread_ = std::thread(&VolumeWatch::Run, this);
}

VolumeWatch::~VolumeWatch() {
  if (thread_.joinable()) {
    char stop = 1;
    ssize_t written = write(wake_[1], &stop, 1);
    (void)written;
    // The pipe is closed only after the join, since Run polls it until it ends.
    thread_.join();
  }
  for (int fd : wake_)
    if (fd >= 0) close(fd);
}

void VolumeWatch::Run() {
  // The kernel marks the mount table's file with POLLPRI when a mount changes.
  const int table = open(mountTable_.c_str(), O_RDONLY | O_CLOEXEC);
  for (;;) {
    pollfd watched[2] = {{wake_[0], POLLIN, 0}, {table, POLLPRI, 0}};
    // A timeout or a table signal goes on to the new reading; without an open table the period
    // alone brings it.
    if (poll(watched, table >= 0 ? 2 : 1, periodMs_) > 0 && (watched[0].revents & POLLIN)) break;
    std::set<std::string> now = RemovableVolumes(ReadAll(mountTable_), sysBlock_);
    for (const std::string& volume : now)
      if (!volumes_.count(volume)) event_(true, volume);
    for (const std::string& volume : volumes_)
      if (!now.count(volume)) event_(false, volume);
    volumes_ = std::move(now);
  }
  if (table >= 0) close(table);
}

}  // namespace platform
