// A small program the process tests start:
//   proc_peer args FILE ARG...   writes each ARG followed by a 0 byte to FILE
//   proc_peer folder FILE        writes its program folder to FILE
//   proc_peer sleep MS           sleeps MS milliseconds
//   proc_peer stubborn           ignores SIGTERM and sleeps a minute
//   proc_peer exit N             exits with status N
//   proc_peer hold READY NAME... opens the shared blocks NAME..., writes its process id to READY, then
//                                ignores SIGTERM and waits for ever in two threads: a holder that hangs
//   proc_peer apart MODE ARG...  runs MODE in a process of its own, no child of the caller, and exits
//   proc_peer slowclose READY DONE MS [starved]
//                                writes READY; on SIGTERM takes MS milliseconds to close, then writes
//                                DONE and exits. Starved, it works through those milliseconds on one
//                                processor with the least priority beside a spinner of its own: a close
//                                that a busy machine keeps from the processor
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/shm.h"

// Spins for ms milliseconds of the clock on one processor, which a spinner child of normal priority
// shares while this thread has the least.
static void workStarved(int ms) {
  cpu_set_t allowed, one;
  sched_getaffinity(0, sizeof allowed, &allowed);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &one);
      break;
    }
  sched_setaffinity(0, sizeof one, &one);
  const pid_t parent = getpid();
  const pid_t spinner = fork();
  if (spinner == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (volatile bool spin = getppid() == parent; spin;) {
    }
    _exit(0);
  }
  setpriority(PRIO_PROCESS, 0, 19);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
  }
  kill(spinner, SIGKILL);
  waitpid(spinner, nullptr, 0);
}

int run(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string mode = argv[1];
  if (mode == "args" && argc >= 3) {
    std::ofstream out(argv[2], std::ios::binary);
    for (int i = 3; i < argc; ++i) out << argv[i] << '\0';
    return 0;
  }
  if (mode == "folder" && argc == 3) {
    std::ofstream(argv[2]) << platform::programFolder();
    return 0;
  }
  if (mode == "sleep" && argc == 3) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  if (mode == "stubborn") {
    std::signal(SIGTERM, SIG_IGN);
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
  }
  if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
  if (mode == "hold" && argc >= 4) {
    std::signal(SIGTERM, SIG_IGN);
    std::vector<std::unique_ptr<platform::SharedBlock>> blocks;
    for (int i = 3; i < argc; ++i)
      if (!blocks.emplace_back(std::make_unique<platform::SharedBlock>())->open(argv[i], 64)) return 1;
    std::ofstream(argv[2]) << getpid();
    std::thread([] {
      for (;;) pause();
    }).detach();
    for (;;) pause();
  }
  if (mode == "apart" && argc >= 3) return fork() == 0 ? run(argc - 1, argv + 1) : 0;
  if (mode == "slowclose" && (argc == 5 || (argc == 6 && std::string(argv[5]) == "starved"))) {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, nullptr);
    std::ofstream(argv[2]) << "ready";
    int signal;
    sigwait(&term, &signal);
    if (argc == 6)
      workStarved(std::atoi(argv[4]));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[4])));
    std::ofstream(argv[3]) << "closed";
    return 0;
  }
  return 2;
}

int main(int argc, char** argv) { return run(argc, argv); }
