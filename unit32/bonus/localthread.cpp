/*
 * Runs registered procedures on threads of their own, at most one procedure at a time. Creating a
 * thread starts it at once, but it parks on its condition variable until a resume or a stop; once
 * resumed it takes the shared section and calls the procedure. The registry's mutex guards the
 * list of threads, while the flags of each thread have a mutex of their own. Freeing takes a
 * thread out of the registry first and joins it after the registry mutex is released.
 */
#include "unit32/bonus/localthread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

class LocalThread {
 public:
  LocalThread(LocalThreadProc proc, int priority) : Proc(proc), priority_(priority) {}

  // Apart from the constructor, so that the mutex and flags declared after thread_ exist before
  // Run uses them.
  void Start() { thread_ = std::thread([this] { Run(); }); }

  void Resume() {
    std::lock_guard g(mutex_);
    suspended_ = false;
    wake_.notify_all();
  }

  void Suspend() {
    std::lock_guard g(mutex_);
    suspended_ = true;
  }

  // Asks the procedure to return and waits for the thread to end.
  void Stop() {
    {
      std::lock_guard g(mutex_);
      stopping_ = true;
      wake_.notify_all();
    }
    thread_.join();
  }

  bool IsCurrent() const { return thread_.get_id() == std::this_thread::get_id(); }

  bool Continue() {
    std::unique_lock l(mutex_);
    // A stop ends the wait even while the thread is suspended, so freeing needs no resume.
    wake_.wait(l, [this] { return !suspended_ || stopping_; });
    return !stopping_;
  }

  bool Sleep(int ms) {
    {
      std::unique_lock l(mutex_);
      // The predicate ignores suspended_: a resume does not cut the sleep short, and a suspension
      // takes effect in Continue afterwards.
      if (wake_.wait_for(l, std::chrono::milliseconds(std::max(ms, 0)), [this] { return stopping_; })) return false;
    }
    return Continue();
  }

  const LocalThreadProc Proc;

 private:
  void Run();
  void ApplyPriority();

  const int priority_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool suspended_ = true;
  bool stopping_ = false;
};

namespace {

thread_local LocalThread* current = nullptr;

// The registered threads; at program end the destructor frees those left.
class Registry {
 public:
  ~Registry() { FreeAll(); }

  std::mutex mutex;  // guards threads
  std::vector<std::unique_ptr<LocalThread>> threads;
  std::mutex section;  // every procedure runs inside it

  LocalThread* Find(LocalThreadProc proc) {
    for (auto& t : threads)
      if (t->Proc == proc) return t.get();
    return nullptr;
  }

  void FreeAll() {
    std::vector<std::unique_ptr<LocalThread>> left;
    {
      std::lock_guard g(mutex);
      // Emptied under the lock but joined outside it, so a procedure that calls a registry
      // function on its way out cannot block the join.
      left.swap(threads);
    }
    for (auto& t : left) {
      if (t->IsCurrent()) {
        t.release();  // a procedure that ends the program: its thread ends with the process
        continue;
      }
      t->Stop();
    }
  }
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

// Called from Run because it acts on the calling thread.
void LocalThread::ApplyPriority() {
  if (priority_ >= 7 || priority_ == 3) return;
  if (priority_ == 0) {
    sched_param p{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &p);
    return;
  }
  if (priority_ == 6) {
    sched_param p{};
    // Above the periodic timers' (unit32/timer): a timer callback stuck in a loop must not take the
    // processor from a time-critical thread, such as the run-time's command thread.
    p.sched_priority = sched_get_priority_min(SCHED_FIFO) + 15;
    // Without the right to real-time scheduling this falls through to nice -15.
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0) return;
  }
  // Linux gives each thread its own nice value; raising it needs the privilege, lowering it does not.
  static const int niceOf[] = {19, 10, 5, 0, -5, -10, -15};
  // On Linux a thread id here changes that thread alone; priority 1 gives nice 10, priority 5
  // gives -10.
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), niceOf[priority_]);
}

void LocalThread::Run() {
  current = this;
  ApplyPriority();
  // A thread freed before its first resume leaves here, without entering the section.
  if (!Continue()) return;
  std::lock_guard g(registry().section);
  Proc();
}

bool CreateLocalThread(LocalThreadProc proc, int priority) {
  if (!proc) return false;
  Registry& r = registry();
  std::lock_guard g(r.mutex);
  if (r.Find(proc)) return false;
  auto t = std::make_unique<LocalThread>(proc, priority);
  try {
    t->Start();
  } catch (const std::system_error&) {
    return false;
  }
  // The new thread cannot reach its procedure before this: it starts suspended, and a resume needs
  // r.mutex.
  r.threads.push_back(std::move(t));
  return true;
}

bool ResumeLocalThread(LocalThreadProc proc) {
  Registry& r = registry();
  std::lock_guard g(r.mutex);
  LocalThread* t = r.Find(proc);
  if (t) t->Resume();
  return t != nullptr;
}

bool SuspendLocalThread(LocalThreadProc proc) {
  Registry& r = registry();
  std::lock_guard g(r.mutex);
  LocalThread* t = r.Find(proc);
  if (t) t->Suspend();
  return t != nullptr;
}

bool FreeLocalThread(LocalThreadProc proc) {
  Registry& r = registry();
  std::unique_ptr<LocalThread> freed;
  {
    std::lock_guard g(r.mutex);
    auto it = std::find_if(r.threads.begin(), r.threads.end(), [&](auto& t) { return t->Proc == proc; });
    if (it == r.threads.end() || (*it)->IsCurrent()) return false;
    freed = std::move(*it);
    r.threads.erase(it);
  }
  freed->Stop();
  return true;
}

LocalThread* FindLocalThread(LocalThreadProc proc) {
  Registry& r = registry();
  std::lock_guard g(r.mutex);
  return r.Find(proc);
}

void FreeAllLocalThreads() { registry().FreeAll(); }

bool LocalThreadContinue() { return current ? current->Continue() : true; }

bool LocalThreadSleep(int ms) {
  if (current) return current->Sleep(ms);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0)));
  return true;
}
