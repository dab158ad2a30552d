// One scan of a compute-heavy program of the dialect, compiled by our compiler and run in the i386
// run-time process (natively, then once more under qemu-i386), beside the same logic compiled by Free
// Pascal with -O2 for x86-64. Prints the time of one scan (median of 9) and the ratios.
//
// The dialect evaluates expressions strictly from left to right; the program is written so that the
// Free Pascal version, with ordinary precedence, computes the same values.
#include <cstdio>

#if defined(__i386__)

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "pascal/compiler/compiler.h"
#include "pascal/loader/loader.h"
#include "pascal/machine/unitcall.h"
#include "platform/launch32.h"
#include "platform/process.h"
#include "unit32/project/projectfolder.h"

namespace fs = std::filesystem;

namespace {

// ScanHere looks up RESULTK and RESULTX by name after the scans, so renaming them here means
// changing it too.
const char* GlobalsSource = R"(UNIT MVarglob;
INTERFACE
VAR
  RESULTK : INTEGER;
  RESULTX : REAL;
IMPLEMENTATION
)";

// The product comes first in m * 3 + k because of the left-to-right rule: with k = 2 and m = 5
// both languages give 17, while k + m * 3 would give 21 in the dialect and 17 in Free Pascal. Both
// variables restart at 0, so every scan does equal work. It ends with k = 900000 and x near
// 1666683333.333; k never passes 1000000, so the IF costs only its test.
const char* HeavySource = R"(PROGRAM Heavy;
USES MVarglob;
VAR i, k, m : INTEGER;
    x : REAL;
BEGIN
  k := 0;
  x := 0;
  FOR i := 1 TO 100000 DO
  BEGIN
    m := i MOD 7;
    k := m * 3 + k;
    IF k > 1000000 THEN k := k - 1000000;
    x := i / 3.0 + x;
  END;
  RESULTK := k;
  RESULTX := x;
END.
)";

// Must stay in step with HeavySource. It does its own timing, sorts the nine runs, and writes the
// median runs[4] with both results to the file named by its first parameter, in the order
// ReadFigure expects. The cast on 3.0 keeps the division in extended precision.
const char* FpcSource = R"(program HeavyFpc;
{$mode objfpc}
uses Linux, UnixType;
var i, k, m, rk : longint;
    x, rx : extended;
procedure Scan;
begin
  k := 0;
  x := 0;
  for i := 1 to 100000 do
  begin
    m := i mod 7;
    k := m * 3 + k;
    if k > 1000000 then k := k - 1000000;
    x := i / extended(3.0) + x;
  end;
  rk := k;
  rx := x;
end;
function NowNs : Int64;
var ts : timespec;
begin
  clock_gettime(CLOCK_MONOTONIC, @ts);
  Result := Int64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
end;
var runs : array[0..8] of Int64;
    r, j : integer;
    t0, swap : Int64;
    f : Text;
begin
  for r := 0 to 8 do
  begin
    t0 := NowNs;
    Scan;
    runs[r] := NowNs - t0;
  end;
  for r := 0 to 8 do
    for j := r + 1 to 8 do
      if runs[j] < runs[r] then
      begin
        swap := runs[r]; runs[r] := runs[j]; runs[j] := swap;
      end;
  assign(f, ParamStr(1));
  rewrite(f);
  writeln(f, runs[4], ' ', rk, ' ', rx:0:3);
  close(f);
end.
)";

int64_t nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The seconds are widened before multiplying: 3 s is already 3000000000 ns, too much for a
  // signed 32-bit integer.
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// One measured line of the report. It starts as not measured, and only a complete read by
// ReadFigure sets ok.
struct Figure {
  double ns = 0;
  std::string result;  // "K X" for the check that both computed the same
  bool ok = false;
};

bool WriteText(const fs::path& path, const char* text) {
  std::ofstream out(path, std::ios::binary);
  return bool(out << text);
}

// A missing or incomplete file leaves ok false. K and X stay text, so they are shown with exactly
// the digits that were written.
Figure ReadFigure(const fs::path& path) {
  Figure f;
  std::ifstream in(path);
  long long ns = 0;
  std::string k, x;
  if (in >> ns >> k >> x) {
    f.ns = double(ns);
    f.result = k + " " + x;
    f.ok = true;
  }
  return f;
}

// Compiles, loads and scans the program in this process; writes "ns K X" to out.
int ScanHere(const fs::path& folder, const fs::path& out) {
  // Heavy uses MVarglob, so the globals are compiled and their unit file written first.
  for (const char* source : {"MVarglob.pas", "Heavy.pas"}) {
    Compiler c;
    if (!c.CompileFile((folder / source).string()) || !c.WriteKpuFile()) {
      std::fprintf(stderr, "%s:%d: %s%s\n", source, c.errorLine, c.errorText.c_str(), c.writeError.c_str());
      return 1;
    }
  }
  InitLoader();
  ProjectFolder = folder.string();
  // Only HEAVY.KPU is requested; the reads of RESULTK and RESULTX below rely on the globals being
  // loaded along with it.
  if (!LoadUnit("HEAVY.KPU")) {
    std::fprintf(stderr, "%s\n", LastLoadError.c_str());
    return 1;
  }
  const void* entry = FindProgram("HEAVY")->CycleEntry;
  std::vector<int64_t> runs;
  std::string error;
  // One call of the entry is one scan. Compilation, loading and the lookup of the entry stay
  // outside the timing.
  for (int i = 0; i < 9; ++i) {
    int64_t t0 = nowNs();
    if (!CallUnitEntry(entry, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    runs.push_back(nowNs() - t0);
  }
  std::sort(runs.begin(), runs.end());
  long double x = 0;
  // An extended real has 10 bytes, while long double takes 12 on i386; copying sizeof(x) would
  // read past the variable.
  std::memcpy(&x, FindRunVar("RESULTX")->Address, 10);
  int32_t k = 0;
  std::memcpy(&k, FindRunVar("RESULTK")->Address, 4);
  // With nine sorted runs, index 4 is the median. Three decimals match the rx:0:3 of the Free
  // Pascal program, so equal results print alike.
  std::ofstream(out) << runs[4] << ' ' << k << ' ' << std::fixed << std::setprecision(3) << double(x) << '\n';
  UnloadAll();
  return 0;
}

// Waits for the program to end, so its output file can be read afterwards. A failed start and a
// nonzero exit status both give false.
bool Run(const std::vector<std::string>& argv) {
  pid_t pid = platform::spawnProcess(argv);
  return pid > 0 && platform::waitProcess(pid) == 0;
}

void Print(const char* what, const Figure& f, double base) {
  if (!f.ok) {
    std::printf("%-46s (not measured)\n", what);
    return;
  }
  // With a base of 400000 ns, a figure of 600000 ns prints as 600.0 us and x 1.50. The bracketed
  // results are there to be compared by eye; no code compares them.
  std::printf("%-46s %10.1f us  x%5.2f  [%s]\n", what, f.ns / 1000, f.ns / base, f.result.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the child mode branches off, so the copy under qemu replaces the inherited value
  // with one from its own process id.
  setenv("KPLC_INSTANCE", ("bench" + std::to_string(getpid())).c_str(), 1);
  // The mode in which main starts this same program again under qemu: argv[2] is the folder with
  // the sources, argv[3] the file for the figure.
  if (argc == 4 && std::string(argv[1]) == "--scan-here") return ScanHere(argv[2], argv[3]);

  fs::path folder = fs::temp_directory_path() / ("kplc-bench-compute-" + std::to_string(getpid()));
  fs::create_directories(folder);
  WriteText(folder / "MVarglob.pas", GlobalsSource);
  WriteText(folder / "Heavy.pas", HeavySource);
  WriteText(folder / "heavyfpc.pas", FpcSource);
  std::string self = fs::read_symlink("/proc/self/exe").string();

  Figure native, qemu, fpc;
  if (ScanHere(folder, folder / "native.txt") == 0) native = ReadFigure(folder / "native.txt");
  // The child compiles the sources again into the same folder, which is free by then because the
  // native scan has finished.
  if (Run(platform::launchVector32(self, {"--scan-here", folder.string(), (folder / "qemu.txt").string()}, true)))
    qemu = ReadFigure(folder / "qemu.txt");
  // The program is run only if fpc built it; without fpc the figure stays not measured and the
  // others are still printed.
  if (Run({"fpc", "-O2", "-v0", "-l-", "-o" + (folder / "heavyfpc").string(), (folder / "heavyfpc.pas").string()}) &&
      Run({(folder / "heavyfpc").string(), (folder / "fpc.txt").string()}))
    fpc = ReadFigure(folder / "fpc.txt");
  fs::remove_all(folder);

  std::printf("one scan of a compute-heavy program (100000 turns of integer and real work):\n");
  // Without a Free Pascal figure the divisor is 1, which avoids dividing by zero; the x column
  // then shows plain nanoseconds.
  double base = fpc.ok ? fpc.ns : 1;
  Print("Free Pascal -O2, x86-64 (base):", fpc, base);
  Print("our compiler, i386 run-time process:", native, base);
  Print("our compiler, i386 under qemu-i386:", qemu, base);
  return 0;
}

#else

// Builds for other processors only print this hint, and still exit with 0.
int main() {
  std::printf("bench_compute measures the i386 run-time: run the i386 build's bench_compute\n");
  return 0;
}

#endif
