/*
 * Carries a UART's bytes over a non-blocking Unix stream socket. Connect opens fd_ and Close puts
 * it back to -1, a state in which Transmit and Receive do nothing.
 */
#include "pascal/machine/unixline.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

UnixSocketLine::~UnixSocketLine() { Close(); }

bool UnixSocketLine::Connect(const std::string& path, std::string& error) {
  Close();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    error = "Socket path too long: " + path;
    return false;
  }
  // The length check above leaves room for the terminating null copied here.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // The error text is built before Close, whose close() may change errno.
    error = "Line socket " + path + ": " + std::strerror(errno);
    Close();
    return false;
  }
  return true;
}

void UnixSocketLine::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void UnixSocketLine::Transmit(const uint8_t* bytes, size_t count) {
  // A byte the socket cannot take now is lost, as on a wire nobody listens to.
  while (fd_ >= 0 && count > 0) {
    ssize_t n = send(fd_, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) return;
    bytes += n;
    count -= size_t(n);
  }
}

size_t UnixSocketLine::Receive(uint8_t* bytes, size_t max) {
  if (fd_ < 0 || max == 0) return 0;
  ssize_t n = recv(fd_, bytes, max, MSG_DONTWAIT);
  // An error and a closed peer both count as no bytes, and the socket stays open.
  return n > 0 ? size_t(n) : 0;
}
