// Compile speed: a generated program of 20000 lines, compiled to its unit file by our compiler, and
// the same source compiled by Free Pascal (to an object file, without linking) when `fpc` is found.
// The source is written in the part of the dialect that is also Pascal, so both compile the same text
// (Free Pascal's mode switches sit in a comment, which is all the dialect sees of them).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "pascal/compiler/compiler.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

// GenerateProgram meets this count exactly, and the lines/s figures divide by the count it
// returns.
constexpr int TargetLines = 20000;

// One routine of 25 lines: loops, conditions, a CASE, record and array accesses, reals and strings.
void Routine(std::ostringstream& out, int n) {
  // GenerateProgram adds 25 to its count for each call, so a line added or removed here must be
  // matched there. The moduli keep every name and index inside what the header declares: G0 to
  // G199, S0 to S19, Recs[0..99]. The text is only compiled, never run.
  out << "FUNCTION F" << n << "(X : Integer; VAR Y : Integer; Z : Real) : Integer;\n"
      << "VAR I, J, K : Integer;\n"
      << "  T : Real;\n"
      << "  U : String;\n"
      << "BEGIN\n"
      << "  I := X + " << n << ";\n"
      << "  K := 0;\n"
      << "  FOR J := 0 TO 9 DO\n"
      << "    K := K + Recs[J].V[J] * I;\n"
      << "  IF (I > 10) AND (K < 100) THEN\n"
      << "    Y := Y + K\n"
      << "  ELSE\n"
      << "    Y := Y - 1;\n"
      << "  WHILE I < 100 DO\n"
      << "    I := I + K + 1;\n"
      << "  CASE I OF\n"
      << "    1 : K := 2;\n"
      << "    2 : K := G" << n % 200 << ";\n"
      << "  ELSE K := 4;\n"
      << "  END;\n"
      << "  T := Z * 2.5 + I;\n"
      << "  U := S" << n % 20 << " + 'abc';\n"
      << "  G" << (n + 1) % 200 << " := LENGTH(U) + Y;\n"
      << "  Result := K + Recs[" << n % 100 << "].A;\n"
      << "END;\n";
}

// Returns the program text and sets lines to its length. The count is kept by hand beside the
// output, so each newline written needs its share in lines.
std::string GenerateProgram(int& lines) {
  std::ostringstream out;
  // For Free Pascal, objfpc mode provides Result and H- makes String the short string type.
  out << "{$mode objfpc}{$H-}\nPROGRAM Bench;\nTYPE TRec = RECORD\n  A : Integer;\n  B : Real;\n  S : String;\n"
      << "  V : ARRAY[0..9] OF Integer;\nEND;\nVAR\n";
  lines = 9;
  for (int i = 0; i < 200; ++i, ++lines) out << "  G" << i << " : Integer;\n";
  for (int i = 0; i < 20; ++i, ++lines) out << "  S" << i << " : String;\n";
  out << "  Recs : ARRAY[0..99] OF TRec;\n  R : Real;\n";
  lines += 2;
  int routines = 0;
  while (lines + 25 + routines + 3 <= TargetLines) {
    Routine(out, routines++);
    lines += 25;
  }
  out << "BEGIN\n";
  for (int n = 0; n < routines; ++n) out << "  G" << n % 200 << " := F" << n << "(G1, G2, R);\n";
  // Pads what is too short for another routine: 19231 + 760 calls + 2 is 19993, so seven filler
  // statements bring the total to 20000.
  while (lines + routines + 2 < TargetLines) {
    out << "  R := R + 1.5;\n";
    ++lines;
  }
  out << "END.\n";
  // The calls, BEGIN and END were only reserved until now; from here lines is the true length of
  // the text.
  lines += routines + 2;
  return out.str();
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Returns the first executable match in PATH order, or an empty string, which main takes as no
// comparison. An unset PATH counts as empty, and empty entries are skipped.
std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("kplc_bench_compile_" + std::to_string(getpid()));
  fs::create_directories(dir);
  int lines = 0;
  std::string source = GenerateProgram(lines);
  std::string path = (dir / "bench.pas").string();
  // The temporary stream is closed at the end of the statement, so the whole source is on disk
  // before the first compilation.
  std::ofstream(path, std::ios::binary) << source;

  // One compiler object serves all ten runs, so CompileFile must be able to start afresh on a used
  // object.
  Compiler compiler;
  double best = 1e9;
  for (int run = 0; run < 10; ++run) {
    auto start = std::chrono::steady_clock::now();
    // The unit file is written only after a successful compilation, and its writing is part of the
    // measured time.
    if (!compiler.CompileFile(path) || !compiler.WriteKpuFile()) {
      std::printf("compile failed: %d:%d: %s %s\n", compiler.errorLine, compiler.errorColumn,
                  compiler.errorText.c_str(), compiler.writeError.c_str());
      return 1;
    }
    best = std::min(best, Seconds(start));
  }
  std::printf("kplc compiler: %d lines in %.2f ms (best of 10, unit file written): %.0f lines/s, %zu bytes of code\n",
              lines, best * 1e3, lines / best, compiler.code.size());

  std::string fpc = FindInPath("fpc");
  if (fpc.empty()) {
    std::printf("fpc: not found on this machine, no comparison\n");
  } else {
    double fpcBest = 1e9;
    for (int run = 0; run < 3; ++run) {
      auto start = std::chrono::steady_clock::now();
      // The -FE folder keeps Free Pascal's output inside the directory removed at the end. This
      // time includes starting the fpc process, while our compiler is called in-process.
      pid_t pid = platform::spawnProcess({fpc, "-Cn", "-v0", "-l-", "-FE" + dir.string(), path});
      // A failed start becomes status -1 and so takes the same path as a failed compilation.
      int status = pid > 0 ? platform::waitProcess(pid) : -1;
      if (status != 0) {
        std::printf("fpc: failed (status %d)\n", status);
        // Zero marks the comparison as failed and suppresses the result line below, even if an
        // earlier run succeeded.
        fpcBest = 0;
        break;
      }
      fpcBest = std::min(fpcBest, Seconds(start));
    }
    if (fpcBest > 0)
      std::printf("fpc -Cn (no linking): %d lines in %.2f ms (best of 3): %.0f lines/s; kplc/fpc throughput: %.1fx\n",
                  lines, fpcBest * 1e3, lines / fpcBest, fpcBest / best);
  }
  fs::remove_all(dir);
  return 0;
}
