// The link's turn beside a program that takes it back to back: how long a program waits for each of
// its turns while another program holds the turn HOLD ms at a time and asks for it again at once, over
// 200 turns. Each turn of the bench itself lasts 2 ms, a short request.
//
//   bench_linkturn [HOLD]    (HOLD: 3 ms when not given)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "pascal/link/runtimelink.h"

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

int main(int argc, char** argv) {
  constexpr int Turns = 200;
  const int hold = argc > 1 ? std::atoi(argv[1]) : 3;
  setenv("KPLC_INSTANCE", ("bench" + std::to_string(getpid())).c_str(), 1);

  // The other program opens the link table on its own: its place at the turn is its own.
  const pid_t other = fork();
  if (other == 0) {
    if (!InitRuntimeLink()) _exit(2);
    for (;;) {
      LinkTurn turn;
      std::this_thread::sleep_for(milliseconds(hold));
    }
  }
  if (other < 0 || !InitRuntimeLink()) {
    std::fprintf(stderr, "bench_linkturn: the link cannot be opened\n");
    return 1;
  }
  std::this_thread::sleep_for(milliseconds(200));  // the other program is taking its turns

  std::vector<double> waits;
  int refused = 0;
  for (int i = 0; i < Turns; ++i) {
    const auto start = Clock::now();
    LinkTurn turn;
    waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!turn) ++refused;
    std::this_thread::sleep_for(milliseconds(2));
  }
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);

  std::sort(waits.begin(), waits.end());
  std::printf("wait for the turn beside a program taking it back to back (%d ms each), %d turns:\n", hold, Turns);
  std::printf("  median %.2f ms, 95%% %.2f ms, longest %.2f ms, refused %d\n", waits[waits.size() / 2],
              waits[waits.size() * 95 / 100], waits.back(), refused);
  return 0;
}
