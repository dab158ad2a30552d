#pragma once
// The order of the writes into one page of memory, which a reader in another process would see: the
// page is read-only while traced, so that each instruction writing into it faults; the fault handler
// notes the offset written, opens the page and steps that one instruction with the trap flag, after
// which the page is read-only again. One trace at a time, on the thread that writes.
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

class WriteTrace {
 public:
  WriteTrace() {
    size_ = size_t(sysconf(_SC_PAGESIZE));
    void* page = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    page_ = page == MAP_FAILED ? nullptr : static_cast<uint8_t*>(page);
  }
  ~WriteTrace() {
    if (page_) munmap(page_, size_);
  }
  uint8_t* Page() const { return page_; }

  // The offsets into the page that run writes, in the order written; an instruction that writes
  // several bytes counts once, at the first byte it faulted on.
  template <class Run>
  std::vector<size_t> Writes(Run run) {
    offsets_.clear();
    offsets_.reserve(MaxWrites);  // the handler does not allocate
    struct sigaction fault {}, step {}, oldFault, oldStep;
    fault.sa_sigaction = OnFault;
    step.sa_sigaction = OnStep;
    fault.sa_flags = step.sa_flags = SA_SIGINFO;
    sigemptyset(&fault.sa_mask);
    sigemptyset(&step.sa_mask);
    sigaction(SIGSEGV, &fault, &oldFault);
    sigaction(SIGTRAP, &step, &oldStep);
    traced_ = this;
    mprotect(page_, size_, PROT_READ);
    run();
    mprotect(page_, size_, PROT_READ | PROT_WRITE);
    traced_ = nullptr;
    sigaction(SIGSEGV, &oldFault, nullptr);
    sigaction(SIGTRAP, &oldStep, nullptr);
    return offsets_;
  }

 private:
  static constexpr greg_t TrapFlag = 0x100;
  static constexpr size_t MaxWrites = 1024;

  static void OnFault(int, siginfo_t* info, void* context) {
    WriteTrace* t = traced_;
    const uint8_t* at = static_cast<const uint8_t*>(info->si_addr);
    if (!t || at < t->page_ || at >= t->page_ + t->size_) {
      signal(SIGSEGV, SIG_DFL);  // a fault of its own: it comes again, and ends the program
      return;
    }
    if (t->offsets_.size() < MaxWrites) t->offsets_.push_back(size_t(at - t->page_));
    mprotect(t->page_, t->size_, PROT_READ | PROT_WRITE);
    static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] |= TrapFlag;
  }
  static void OnStep(int, siginfo_t*, void* context) {
    static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] &= ~TrapFlag;
    if (traced_) mprotect(traced_->page_, traced_->size_, PROT_READ);
  }

  static inline WriteTrace* traced_ = nullptr;
  uint8_t* page_ = nullptr;
  size_t size_ = 0;
  std::vector<size_t> offsets_;
};
