#include "runtime/quitwatch.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/process.h"
#include "platform/watchthread.h"

namespace {

void (*quitRequest)() = nullptr;
void (*releaseShared)() = nullptr;
std::mutex ending;
std::atomic<bool> quitFromWithin{false};  // the program asked itself to quit: the signal only wakes the watch

sigset_t QuitSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// A thread that touches the shared memory after its release faults there: it waits for the end of
// the process instead of ending it with a fault.
void Park(int) {
  for (;;) pause();
}

void* Watch(void*) {
  const sigset_t quit = QuitSignals();
  int signal = 0;
  while (sigwait(&quit, &signal) != 0) {
  }
  if (!quitFromWithin) quitRequest();
  constexpr std::chrono::milliseconds limit(QuitLimitMs);
  platform::CloseWatch close(getpid(), limit, limit);
  do std::this_thread::sleep_for(std::chrono::milliseconds(10));
  while (close.working());
  EndRuntime(0);
}

}  // namespace

void BlockQuitSignals() {
  const sigset_t quit = QuitSignals();
  pthread_sigmask(SIG_BLOCK, &quit, nullptr);
}

bool StartQuitWatch(void (*requestQuit)(), void (*release)()) {
  quitRequest = requestQuit;
  releaseShared = release;
  return platform::startWatchThread(Watch);
}

void WatchQuitFromWithin() {
  quitFromWithin = true;
  kill(getpid(), SIGTERM);  // blocked in every thread: only the watch takes it
}

void EndRuntime(int status) {
  ending.lock();  // never unlocked: the process ends here
  for (int sig : {SIGSEGV, SIGBUS}) std::signal(sig, Park);
  if (releaseShared) releaseShared();
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);
}
