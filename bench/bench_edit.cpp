// Edit -> running: what the engineer waits for between the last change in an editor and the changed
// unit scanning in the run-time. Three programs, each edited and sent 20 times (after one warm-up):
//   - a ladder of 1000 rungs (contacts and a coil each, a CountUp function-module block every 50th),
//     built through the grid model and turned into Pascal by the ladder window's own generation;
//   - a grafcet of 200 steps, built through its grid model and generated the same way;
//   - a Pascal unit of 5000 lines.
// Each edit changes which element of DONE the program sets; a run is over when the run-time started
// with cyclor \Editor has loaded the compiled unit and a scan of it has set that element in the shared
// image, as the environment reads it. The stages are those of the editors' compile command with the
// load flag: save, generation, compilation (the unit file written), load (the run-time's answer to the
// load request) and first scan (the element seen set).
//
//   bench_edit            (KPLC_QEMU=1 bench_edit: the run-time under qemu-i386; the heading says when it is)
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editors/grafcet/cadregraf.h"
#include "editors/grafcet/graffile.h"
#include "editors/grafcet/grafgen.h"
#include "editors/grafcet/grafkinds.h"
#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderkinds.h"
#include "editors/ladder/laddergen.h"
#include "pascal/compiler/compiler.h"
#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "pascal/modparams/modparams.h"
#include "platform/process.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/projectfolder.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Runs = 20;
constexpr int Rungs = 1000, BlockEvery = 50, Steps = 200, PascalLines = 5000;

[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "bench_edit: %s\n", text.c_str());
  std::exit(1);
}

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void Compile(const std::string& path) {
  Compiler c;
  if (!c.CompileFile(path) || !c.WriteKpuFile()) Fail(path + ": " + c.errorText + c.writeError);
}

// The stages of one edit, in ms.
struct Stages {
  double save = 0, generation = 0, compilation = 0, load = 0, scan = 0;
  double Total() const { return save + generation + compilation + load + scan; }
};

// The compilation as the editors' compile command does it, then the load request and the wait for a
// scan that sets DONE[run].
void CompileAndLoad(const std::string& source, const std::string& unit, int run, Stages& s) {
  auto start = Clock::now();
  Compiler compiler;
  if (!compiler.CompileFile(source)) Fail(source + ": " + compiler.errorText);
  LoadedVarCache.Clear();
  if (!compiler.WriteKpuFile()) Fail(compiler.writeError);
  auto compiled = Clock::now();
  ReloadAfterCompile(unit);
  if (std::string error = GetLoadError(); !error.empty()) Fail(unit + ": " + error);
  auto loaded = Clock::now();
  const std::string done = "DONE[" + std::to_string(run) + "]";
  for (auto limit = Clock::now() + std::chrono::seconds(10); !GetLoadedBool(done);)
    if (Clock::now() > limit) Fail(unit + ": " + done + " was not set");
  auto running = Clock::now();
  s.compilation = Ms(start, compiled);
  s.load = Ms(compiled, loaded);
  s.scan = Ms(loaded, running);
}

void Report(const char* what, std::vector<Stages>& runs) {
  auto column = [&](const char* name, const std::function<double(const Stages&)>& of) {
    std::vector<double> v;
    for (const Stages& s : runs) v.push_back(of(s));
    std::sort(v.begin(), v.end());
    std::printf("    %-12s median %8.1f ms   p99 %8.1f ms   min %8.1f ms\n", name, v[v.size() / 2],
                v[std::min(v.size() - 1, v.size() * 99 / 100)], v.front());
  };
  std::printf("  %s (%zu runs)\n", what, runs.size());
  column("save", [](const Stages& s) { return s.save; });
  column("generation", [](const Stages& s) { return s.generation; });
  column("compilation", [](const Stages& s) { return s.compilation; });
  column("load", [](const Stages& s) { return s.load; });
  column("first scan", [](const Stages& s) { return s.scan; });
  column("total", [](const Stages& s) { return s.Total(); });
}

// ---- ladder

class QuietLadderHost : public LadderHost {
 public:
  void ShowInformation(const std::string& caption, const std::string& text) override {
    Fail("ladder: " + caption + " " + text);
  }
};

void Place(TCadreLad& g, int row, int column, uint8_t kind, const std::string& operand) {
  Cellule* c = g.CellAt(row, column);
  if (!g.PlaceElement(kind, c, false)) Fail("ladder: an element refused at row " + std::to_string(row));
  c->Operand = operand;
}

// Rung k: IN[k] -| |- IN[k+1] -|/|- ( OUT[k] ); every 50th: IN[k] -[CountUp 3, COUNTS[j]]- ( OUT[k] ).
// The last rung: -|/|- IN[999] ( DONE[0] ), whose coil each edit moves.
void BuildLadder(TCadreLad& g) {
  g.NewLadder();
  for (int k = 0; k < Rungs; ++k) {
    if (k > 0) g.NewSegment();
    g.ClearUndo();
    int row = g.RowOf(g.Current);
    const std::string in = "IN[" + std::to_string(k) + "]";
    const std::string out = "OUT[" + std::to_string(k) + "]";
    if (k == Rungs - 1) {
      Place(g, row, 0, lk::ClosedContact, "IN[999]");
      Place(g, row, 1, lk::Coil, "DONE[0]");
      return;
    }
    Place(g, row, 0, lk::OpenContact, in);
    if (k % BlockEvery == 0) {
      g.SetCurrent(g.CellAt(row, 1));
      if (!g.PlaceBlock("CountUp")) Fail("ladder: the block was refused");
      g.CellAt(row + 1, 1)->Operand = "3";
      g.CellAt(row + 1, 2)->Operand = "COUNTS[" + std::to_string(k / BlockEvery) + "]";
      Place(g, row, 3, lk::Coil, out);
    } else {
      Place(g, row, 1, lk::ClosedContact, "IN[" + std::to_string(k + 1) + "]");
      Place(g, row, 2, lk::Coil, out);
    }
    g.SetCurrent(g.Cells.back().get());
  }
}

// The coil of the last rung, wherever the placement put it.
Cellule* LastCoil(TCadreLad& g) {
  for (auto it = g.Cells.rbegin(); it != g.Cells.rend(); ++it)
    if (lk::IsCoilKind((*it)->Kind)) return it->get();
  Fail("ladder: no coil");
}

std::vector<Stages> BenchLadder() {
  QuietLadderHost host;
  TCadreLad g(&host);
  ReadModuleParams(ProjectFolder + "/CountUp");
  BuildLadder(g);
  Cellule* coil = LastCoil(g);
  g.FileName = ProjectFolder + "/Rungs.Lad";
  std::vector<Stages> runs;
  for (int run = 0; run <= Runs; ++run) {
    coil->Operand = "DONE[" + std::to_string(run) + "]";
    g.Modified = true;
    Stages s;
    auto start = Clock::now();
    g.SaveLadder(g.FileName);
    auto saved = Clock::now();
    LadderUnit unit;
    if (!GenerateLadderUnit(g, unit)) Fail("ladder: " + unit.ErrorText);
    auto generated = Clock::now();
    s.save = Ms(start, saved);
    s.generation = Ms(saved, generated);
    CompileAndLoad(LadderUnitSourcePath(g), "Rungs", run, s);
    if (run > 0) runs.push_back(s);  // the first is the warm-up
  }
  return runs;
}

// ---- grafcet

class QuietGrafcetHost : public GrafcetHost {
 public:
  void ShowInformation(const std::string& caption, const std::string& text) override {
    Fail("grafcet: " + caption + " " + text);
  }
  void ReloadAfterCompile(const std::string& unitName) override { ::ReloadAfterCompile(unitName); }
};

grafcet::Cellule* PutGraf(TCadreGraf& g, int row, uint8_t kind, const std::string& text) {
  while (g.RowCount <= row) g.AddRow(false);
  grafcet::Cellule* c = g.CellAt(row, 0);
  if (!g.PlaceCell(kind, c, false)) Fail("grafcet: a cell refused at row " + std::to_string(row));
  if (!text.empty()) c->Text = c->Hint = text;
  return c;
}

// Steps 0..199 in one column, step k setting OUT[k] and left when IN[k] is set; the chart jumps back to
// the initial step, whose action sets DONE[run].
grafcet::Cellule* BuildGrafcet(TCadreGraf& g) {
  g.NewGrafcet();
  grafcet::Cellule* initial = PutGraf(g, 0, gkInitialStep, "DONE[0]:=True;");
  for (int k = 0; k < Steps; ++k) {
    if (k > 0) PutGraf(g, 2 * k, gkStep, "OUT[" + std::to_string(k) + "]:=Not(OUT[" + std::to_string(k) + "]);");
    PutGraf(g, 2 * k + 1, gkTransition, "IN[" + std::to_string(k) + "]");
  }
  PutGraf(g, 2 * Steps, gkJump, "");
  g.DropUndo();
  return initial;
}

std::vector<Stages> BenchGrafcet() {
  QuietGrafcetHost host;
  TCadreGraf g(&host);
  grafcet::Cellule* initial = BuildGrafcet(g);
  g.FileName = ProjectFolder + "/Chart.Gr7";
  std::vector<Stages> runs;
  for (int run = 0; run <= Runs; ++run) {
    initial->Text = initial->Hint = "DONE[" + std::to_string(run) + "]:=True;";
    g.Modified = true;
    Stages s;
    auto start = Clock::now();
    SaveGrafcet(g, g.FileName);
    auto saved = Clock::now();
    GrafcetUnit unit;
    if (!GenerateGrafcetUnit(g, unit)) Fail("grafcet: " + unit.ErrorText);
    auto generated = Clock::now();
    s.save = Ms(start, saved);
    s.generation = Ms(saved, generated);
    CompileAndLoad(GrafcetUnitSourcePath(g), g.GrafName, run, s);
    if (run > 0) runs.push_back(s);
  }
  return runs;
}

// ---- Pascal

// A unit of 5000 lines: procedures of loops, tests and arithmetic, called from the main block.
std::string PascalUnit(int run) {
  std::string text = "Unit Big;\r\nInterface\r\nUses MVARGLOB;\r\nImplementation\r\n";
  int lines = 4, procedures = 0;
  std::vector<std::string> calls;
  while (lines < PascalLines - 8 - procedures) {
    const std::string n = std::to_string(procedures);
    text += "Procedure P" + n + ";\r\nVar I, J, K : Integer;\r\nBegin\r\n  J := " + n + ";\r\n  K := 0;\r\n";
    lines += 5;
    for (int block = 0; block < 4; ++block) {
      text += "  For I := 0 To 9 Do\r\n  Begin\r\n    J := J + I * " + std::to_string(block + 1) +
              ";\r\n    If J > 1000 Then\r\n      J := J - 1000\r\n    Else\r\n      K := K + 1;\r\n  End;\r\n";
      lines += 8;
    }
    text += "  VALS[" + std::to_string(procedures % 100) + "] := J + K;\r\nEnd;\r\n";
    lines += 2;
    ++procedures;
  }
  text += "Begin\r\n  DONE[" + std::to_string(run) + "] := True;\r\n";
  for (int p = 0; p < procedures; ++p) text += "  P" + std::to_string(p) + ";\r\n";
  text += "End.\r\n";
  return text;
}

std::vector<Stages> BenchPascal() {
  const std::string source = ProjectFolder + "/Big.pas";
  std::vector<Stages> runs;
  for (int run = 0; run <= Runs; ++run) {
    Stages s;
    auto start = Clock::now();
    std::ofstream(source, std::ios::binary) << PascalUnit(run);
    s.save = Ms(start, Clock::now());
    CompileAndLoad(source, "Big", run, s);
    if (run > 0) runs.push_back(s);
  }
  return runs;
}

// Whether a process working in the folder runs under qemu-i386 (the launcher falls back to it where
// the kernel runs no i386 programs, and KPLC_QEMU=1 forces it).
bool RunsUnderQemu(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    std::error_code e;
    if (fs::read_symlink(entry.path() / "cwd", e) == folder &&
        fs::read_symlink(entry.path() / "exe", e).filename() == "qemu-i386")
      return true;
  }
  return false;
}

}  // namespace

int main() {
  fs::path folder = fs::temp_directory_path() / ("kplc-bench-edit-" + std::to_string(getpid()));
  fs::create_directories(folder / "config" / "run");
  chmod((folder / "config" / "run").c_str(), 0700);
  setenv("KPLC_INSTANCE", ("bench" + std::to_string(getpid())).c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("KPLC_LOCK_FOLDER", (folder / "config" / "run").c_str(), 1);
  fs::path project = folder / "project";
  fs::create_directories(project);
  ProjectFolder = project.string();
  fs::current_path(project);

  // Globals for every program, a function module for the ladder's blocks.
  std::ofstream(project / "MVarGlob.pas", std::ios::binary)
      << "Unit MVarGlob;\r\nInterface\r\nVar\r\n  IN, OUT : Array [0..999] Of Boolean;\r\n"
         "  DONE : Array [0..99] Of Boolean;\r\n  COUNTS, VALS : Array [0..99] Of Integer;\r\nImplementation\r\n";
  std::ofstream(project / "CountUp.Mf", std::ios::binary)
      << "Unit CountUp;\r\nInterface\r\nSObject Procedure CountUp(Entry : Boolean; Preset : Integer; Var Done : "
         "IntBool; Var Total : Integer);\r\nImplementation\r\nSObject Procedure CountUp(Entry : Boolean; Preset : "
         "Integer; Var Done : IntBool; Var Total : Integer);\r\nVar\r\n  Previous : Boolean;\r\n  Count : "
         "Integer;\r\nBegin\r\n  If Entry And Not(Previous) Then Count := Count + 1;\r\n  Previous := Entry;\r\n"
         "  Total := Count;\r\n  Done := Count >= Preset;\r\nEnd;\r\nBegin\r\nEnd.\r\n";
  for (const char* unit : {"SysPLC.KPU", "PEdge.KPU", "NEdge.KPU"})
    fs::copy_file(fs::path(KPLC_BIN_DIR) / "Modules" / unit, project / unit);
  Compile((project / "MVarGlob.pas").string());
  Compile((project / "CountUp.Mf").string());

  // The environment's side, as the main window does it with no run-time yet: the link, the image
  // with MVARGLOB, then the run-time started in the project folder.
  if (!OpenLinkTable() || !InitRuntimeLink()) Fail("no link table");
  SetLinkText(LCYCLOR, "");
  InitLoader(BuiltinProgram::Kalbench);
  InitValuesFlag = true;
  if (!LoadUnit(ProjectFolder + "/MVARGLOB.KPU")) Fail(LastLoadError);
  pid_t cyclor = platform::spawnProcess({std::string(KPLC_BIN_DIR) + "/cyclor", "\\Editor"});
  for (int i = 0; i < 400 && !RuntimeConnected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (cyclor <= 0 || !RuntimeConnected()) Fail("the run-time did not start");
  SetRuntimeProjectFolder(ProjectFolder);

  std::printf("edit -> running (save, generate, compile, load until a scan sets the edited coil)%s\n",
              RunsUnderQemu(project) ? ", run-time under qemu-i386" : "");
  auto ladder = BenchLadder();
  Report("ladder, 1000 rungs, a function-module block every 50", ladder);
  auto grafcet = BenchGrafcet();
  Report("grafcet, 200 steps", grafcet);
  auto pascal = BenchPascal();
  Report("Pascal unit, 5000 lines", pascal);

  platform::stopProcess(cyclor);
  UnloadAll();
  fs::current_path("/");
  fs::remove_all(folder);
  return 0;
}
