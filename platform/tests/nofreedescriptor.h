#pragma once
// While this lives, this process can open no descriptor: its limit stands at the lowest free one, the
// way a program that used them all up leaves it.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

class NoFreeDescriptor {
 public:
  NoFreeDescriptor() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    const int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(lowestFree);
    rlimit none = saved_;
    none.rlim_cur = rlim_t(lowestFree);  // a new descriptor would have to be at or above the limit
    active_ = lowestFree >= 0 && setrlimit(RLIMIT_NOFILE, &none) == 0;
  }
  ~NoFreeDescriptor() { setrlimit(RLIMIT_NOFILE, &saved_); }
  NoFreeDescriptor(const NoFreeDescriptor&) = delete;
  NoFreeDescriptor& operator=(const NoFreeDescriptor&) = delete;

  // False when the limit could not be set.
  bool Active() const { return active_; }

 private:
  rlimit saved_{};
  bool active_ = false;
};
