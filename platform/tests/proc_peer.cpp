// A small program the process tests start:
//   proc_peer args FILE ARG...   writes each ARG followed by a 0 byte to FILE
//   proc_peer folder FILE        writes its program folder to FILE
//   proc_peer sleep MS           sleeps MS milliseconds
//   proc_peer stubborn           ignores SIGTERM and sleeps a minute
//   proc_peer exit N             exits with status N
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/process.h"

int main(int argc, char** argv) {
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
  return 2;
}
