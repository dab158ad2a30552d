#pragma once
// A step of a test that must return within a bound: when it has not, the test program ends at once,
// saying which step it was, instead of hanging until the test runner's timeout. Declared around the
// step: { BoundedStep guard("the load", std::chrono::seconds(7)); Load(); }
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

class BoundedStep {
 public:
  BoundedStep(std::string what, std::chrono::milliseconds most)
      : watch_([this, what = std::move(what), most] {
          std::unique_lock lock(guard_);
          if (done_.wait_for(lock, most, [this] { return finished_; })) return;
          std::fprintf(stderr, "FAILED: %s did not return within %lld ms\n", what.c_str(),
                       static_cast<long long>(most.count()));
          std::fflush(stderr);
          _exit(1);
        }) {}
  ~BoundedStep() {
    {
      std::lock_guard lock(guard_);
      finished_ = true;
    }
    done_.notify_one();
    watch_.join();
  }
  BoundedStep(const BoundedStep&) = delete;
  BoundedStep& operator=(const BoundedStep&) = delete;

 private:
  std::mutex guard_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watch_;  // last: started once the rest is ready
};
