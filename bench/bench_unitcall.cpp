// Cost of calling into unit code and of a built-in call from unit code, in ns. Run it natively and
// under qemu-i386 (KPLC_QEMU=1 run32 bench_unitcall) to compare.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "pascal/machine/tests/codebuf.h"
#include "pascal/machine/unitcall.h"
#include "pascal/sysunit/nativetable.h"

#if defined(__i386__)

namespace {

double nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e9 + ts.tv_nsec;
}

// Median of several runs of body, divided by the operations one run makes.
template <class F>
double nsPerOp(long ops, F body) {
  std::vector<double> runs;
  for (int i = 0; i < 7; ++i) {
    double t0 = nowNs();
    body();
    runs.push_back((nowNs() - t0) / ops);
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

// An entry that runs a loop of count turns, each calling through slot (or nothing when slot is null).
// The built-ins keep EBX, so it counts the turns; EAX and ESI carry the arguments.
const void* loopEntry(CodeBuf& c, const void* slot, long count) {
  c.movImm(EBX, uint32_t(count));
  size_t top = c.size();
  c.movImm(EAX, 0x12345678).movImm(ESI, 7);
  if (slot) c.callSlot(slot);
  c.bytes({0x4B, 0x0F, 0x85}).dword(uint32_t(top - (c.size() + 4)));  // DEC EBX; JNZ top
  return c.ret().finish();
}

}  // namespace

int main() {
  std::string error;
  CodeBuf empty;
  const void* ret = empty.ret().finish();
  const long entries = 200000;
  double entryNs = nsPerOp(entries, [&] {
    for (long i = 0; i < entries; ++i) CallUnitEntry(ret, error);
  });
  std::printf("%-48s %8.1f ns\n", "empty entry call (CallUnitEntry):", entryNs);

  const long turns = 2000000;
  CodeBuf bare;
  const void* bareLoop = loopEntry(bare, nullptr, turns);
  double loopNs = nsPerOp(turns, [&] { CallUnitEntry(bareLoop, error); });
  for (const char* name : {"LOWORD", "MOD"}) {
    static const void* slot;
    slot = NativeAddress(name);
    CodeBuf c;
    const void* entry = loopEntry(c, &slot, turns);
    double ns = nsPerOp(turns, [&] { CallUnitEntry(entry, error); }) - loopNs;
    std::string what = std::string("CALL [slot] of ") + name + (name[0] == 'M' ? " (helper):" : " (native, thunk):");
    std::printf("%-48s %8.1f ns\n", what.c_str(), ns);
  }
  return 0;
}

#else

int main() {
  std::printf("unit code runs only in the i386 build\n");
  return 0;
}

#endif
