// Writes the sample unit image as the fuzz target's seed: kpu_seed FILE
#include <fstream>

#include "pascal/kpu/tests/kpu_sample.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ofstream(argv[1], std::ios::binary) << EncodeKpu(SampleKpu());
  return 0;
}
