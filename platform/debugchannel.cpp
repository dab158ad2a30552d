/*
 * Finds or makes the user's private socket folder, opens the listening and the connecting end of
 * the debug channel there, and moves framed messages over a connected descriptor. Both ends derive
 * the path through debugSocketPath, so they meet only when their environments yield the same
 * folder and instance. Sending and receiving both go by the size rules in validDebugPayload.
 * Nothing here locks, and a message goes out in two writes, so threads that share a descriptor
 * must take turns by whole messages.
 */
#include "platform/debugchannel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// A folder of this user only: a directory (no symlink) owned by us, closed to group and others.
bool privateFolder(const std::string& folder) {
  struct stat st;
  // The mask 077 covers the group and other bits: mode 0700 passes, while 0750 leaves 050 and
  // fails.
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0;
}

std::string socketFolder() {
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/' && privateFolder(run)) return run;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/kplc-" + std::to_string(geteuid());
  // An existing folder is no failure yet: it may be ours from an earlier run or somebody else's,
  // so privateFolder judges it either way.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
  return privateFolder(folder) ? folder : "";
}

bool fillAddress(sockaddr_un& a, const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no private folder for the debug socket";
    return false;
  }
  // The comparison keeps room for the terminating NUL: with the 108 bytes Linux gives sun_path,
  // 107 characters still fit.
  if (path.size() >= sizeof a.sun_path) {
    error = "the debug socket's path is too long: " + path;
    return false;
  }
  std::memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool writeAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // A stream socket may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a
    // vanished peer an error return instead of a SIGPIPE, which by default would end the process.
    ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

bool readAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero means that the peer has closed its end, which fails the read even when part of the
    // bytes has arrived.
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

std::string debugSocketPath() {
  std::string folder = socketFolder();
  if (folder.empty()) return "";
  std::string name = "/kplc-debug";
  if (const char* instance = std::getenv("KPLC_INSTANCE"); instance && instance[0]) name += std::string(".") + instance;
  return folder + name;
}

bool peerIsThisUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  // The kernel records these credentials itself when the connection is set up, so they do not
  // depend on anything the peer sends.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && size == sizeof cred &&
         cred.uid == geteuid();
}

int listenDebugChannel(std::string& error) {
  sockaddr_un a;
  const std::string path = debugSocketPath();
  if (!fillAddress(a, path, error)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  // A socket left by an ended run-time of ours is replaced; anything else in the way is kept.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid()) unlink(path.c_str());
  // The folder is private, so nobody can connect before the mode is narrowed.
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || chmod(path.c_str(), 0600) != 0 ||
      listen(fd, 4) != 0) {
    error = path + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

int connectDebugChannel(std::string& error) {
  sockaddr_un a;
  if (!fillAddress(a, debugSocketPath(), error)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    error = std::string(a.sun_path) + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  // The path alone does not prove who listens there, so the server's user is checked before the
  // descriptor is handed out.
  if (!peerIsThisUser(fd)) {
    error = "the debug socket's owner is another user";
    close(fd);
    return -1;
  }
  return fd;
}

bool validDebugPayload(uint8_t type, uint32_t size) {
  switch (type) {
    case DmHello: return size == sizeof(DebugHello);
    case DmStop: return size == sizeof(DebugStop);
    case DmReadMemory: return size == sizeof(DebugRange);
    // The 4 leading bytes are the error, so a reply may consist of them alone; a write needs at
    // least one byte after its address.
    case DmMemory: return size >= 4 && size <= 4 + MaxDebugTransfer;
    case DmWriteMemory: return size > 4 && size <= 4 + MaxDebugTransfer;
    case DmGetContext: case DmContinue: return size == 0;
    case DmContext: return size == 4 + sizeof(DebugContext);
    case DmSetContext: return size == sizeof(DebugContext);
    case DmLift: return size == 4;
    case DmDataAddress: case DmBuiltinAddress: return size > 0 && size <= 255;
    case DmResult: return size == sizeof(DebugResult);
    default: return false;
  }
}

bool sendDebugMessage(int fd, uint8_t type, const void* payload, uint32_t size) {
  if (!validDebugPayload(type, size)) return false;
  uint8_t head[5];
  // The length counts the type byte too: a DmLift with its 4-byte payload has length 5 and takes 9
  // bytes on the wire. It travels in host byte order, as both ends run on one machine.
  uint32_t length = size + 1;
  std::memcpy(head, &length, 4);
  head[4] = type;
  return writeAll(fd, head, sizeof head) && writeAll(fd, payload, size);
}

bool receiveDebugMessage(int fd, uint8_t& type, std::vector<uint8_t>& payload) {
  uint8_t head[5];
  if (!readAll(fd, head, sizeof head)) return false;
  uint32_t length;
  std::memcpy(&length, head, 4);
  type = head[4];
  // Zero is ruled out first, because length - 1 would wrap around. Checking before the resize
  // keeps a wrong length from causing a huge allocation. After a refusal the payload is still
  // unread, so the stream is out of step and cannot be used further.
  if (length == 0 || length - 1 > MaxDebugPayload || !validDebugPayload(type, length - 1)) return false;
  payload.resize(length - 1);
  return readAll(fd, payload.data(), payload.size());
}

}  // namespace platform
