// A short program for the tests: sleeps the milliseconds of its first argument, then creates the file
// that its second argument names, when there is one.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
  if (argc > 1) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[1])));
  if (argc > 2) std::ofstream(argv[2]) << "done\n";
  return 0;
}
