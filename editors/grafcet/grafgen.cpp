// Generation of the Pascal unit of a grafcet.
#include "editors/grafcet/grafgen.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "editors/grafcet/globalarray.h"
#include "editors/grafcet/graffile.h"
#include "editors/grafcet/graftext.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"

using grafcet::Cellule;

// Run empties this list at the start of a generation and Write adds to it, so after a refused grid
// it holds the lines written before the refusal. Each entry keeps a cell index, not a pointer.
std::vector<GeneratedLine> GeneratedLineMap;

namespace {

constexpr size_t kMaxShortString = 255;
constexpr int kPowerBits = 32;  // columns of a chart: one bit of Potentiel each

bool OneOf(int kind, std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

// Kind of the first cell above that is not a link; -1 when none.
int KindAboveThroughLinks(const Cellule* cell) {
  const Cellule* c = cell->UpCell;
  while (c && c->Kind == gkLink) c = c->UpCell;
  return Cellule::KindOf(c);
}

// The step found going up from a branch of an AND convergence (over transitions, OR divergences,
// AND convergences and links); -1 when another kind is met first.
int StepAboveBranch(const Cellule* cell) {
  const Cellule* c = cell->IsStep() ? cell : cell->UpCell;
  while (c && OneOf(c->Kind, {gkTransition, gkOrDivergence, gkAndConvergence, gkLink})) c = c->UpCell;
  return c && c->IsStep() ? c->StepNumber : -1;
}

// The condition as the generator tests it for emptiness: at most 255 characters, without blanks, tabs
// and line breaks around it.
bool IsEmptyCondition(const std::string& text) {
  // Only the first 255 characters count: a text of 255 blanks followed by "A" is treated as empty.
  std::string cut = text.substr(0, std::min(text.size(), kMaxShortString));
  return cut.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::string Translated(const char* french) { return TranslateUtf8(french); }

// Run checks the names, then writes the header, one procedure per step and the charts of the main
// block, stopping at the first refusal with the source partly written. The line counter starts at
// 0 with the object while Run empties the line map, so an object serves for one run only.
class Generator {
 public:
  Generator(TCadreGraf& grid, GrafcetUnit& unit) : grid_(grid), unit_(unit) {}
  bool Run();

 private:
  void Write(const std::string& text, const Cellule* cell = nullptr);
  bool Fail(const char* french, const Cellule* cell, const std::string& detail = {});
  bool CheckNames();
  void WriteHeader();
  bool WriteStepProcedures();
  bool WriteCharts();
  bool ColumnHoldsSymbol(int column) const;
  bool RowHoldsSymbol(int row, int first, int last) const;
  int ChartRowCount(int first, int last) const;
  bool WriteChartRow(int row, int first, int last);
  void WritePreviousStepResets(const Cellule* cell);
  void ApplyResetRule(const Cellule* from);
  void WriteStepReset(int number);
  void SpreadBar();
  std::string Bit(int c) const { return "Potentiel." + std::to_string(c); }
  // The bit is that of the 0-based chart column. Masks differ between columns only because
  // WriteCharts refuses more than 32 of them; column 32 would share bit 0.
  static uint32_t Mask(int c) { return uint32_t(1) << (c % kPowerBits); }
  // Written as a signed number: columns 0 to 2 give 7, and column 31 alone gives -2147483648.
  static std::string MaskText(uint32_t mask) { return std::to_string(static_cast<int32_t>(mask)); }

  TCadreGraf& grid_;
  GrafcetUnit& unit_;
  std::string g_;
  int line_ = 0;
  // Per chart; the sources and AND masks are indexed by the 1-based column of the chart, the cleared
  // flags by the column's bit.
  std::vector<std::string> columnSource_;
  // Mask of the AND convergence bar last met above each column; the transition below the bar
  // passes it to IsEt, whichever of the bar's columns it stands in.
  std::vector<uint32_t> columnAndMask_;
  // 1 once an empty cell has been handled in the column, so that a run of empty cells writes its
  // ":=False" once.
  std::vector<uint8_t> columnCleared_;
  // Bits of the bar being read from left to right in the current row; the cell that ends the bar
  // uses them and sets the mask back to 0.
  uint32_t barMask_ = 0;
  std::set<const Cellule*> resetsVisited_;
};

void Generator::Write(const std::string& text, const Cellule* cell) {
  unit_.Source += text;
  unit_.Source += "\r\n";
  // A step's text can span several lines: "A:=1;" CR LF "B:=2;" adds two entries with consecutive
  // numbers and the same cell, which keeps the map in step with the file.
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  for (int i = 0; i < lines; ++i) GeneratedLineMap.push_back({++line_, cell ? cell->Index : -1});
}

// The result is false in every case, so a caller can refuse with "return Fail(...)". The detail is
// ANSI text and is converted, because ErrorText is UTF-8.
bool Generator::Fail(const char* french, const Cellule* cell, const std::string& detail) {
  unit_.ErrorText = Translated(french);
  if (!detail.empty()) unit_.ErrorText += " : " + platform::ansiToUtf8(detail);
  unit_.ErrorCell = cell ? cell->Index : -1;
  return false;
}

bool Generator::CheckNames() {
  if (!IsGrafcetIdentifier(g_)) return Fail("Nom de Grafcet invalide", nullptr, g_);
  // This must build the same clause as WriteHeader, since its length is what gets checked. The
  // fixed part and the semicolon take 21 characters, which leaves 234 for the unit names with
  // their commas.
  std::string uses = "Uses MVarglob,SysPLC";
  for (const auto& name : grid_.UsesList) {
    if (!IsGrafcetIdentifier(name)) return Fail("Nom d'unité invalide", nullptr, name);
    uses += "," + name;
  }
  // The clause is a short string: a longer one is refused rather than cut.
  if (uses.size() + 1 > kMaxShortString) return Fail("Clause Uses trop longue", nullptr);
  // A grid without steps keeps 0, so the arrays still have one element, [0..0].
  int highest = 0;
  for (int i = 0; i < MaxStepNumbers; ++i)
    if (grid_.UsedSteps[static_cast<size_t>(i)]) highest = i;
  // Every step's number lies within the arrays, also when UsedSteps lost track of it.
  for (const auto& cell : grid_.Cells) {
    if (!cell->IsStep()) continue;
    if (cell->StepNumber < 0 || cell->StepNumber >= MaxStepNumbers)
      return Fail("Numéro d'étape invalide", cell.get(), std::to_string(cell->StepNumber));
    highest = std::max(highest, static_cast<int>(cell->StepNumber));
  }
  unit_.HighestStep = highest;
  return true;
}

void Generator::WriteHeader() {
  std::string n = std::to_string(unit_.HighestStep);
  std::string uses = "Uses MVarglob,SysPLC";
  for (const auto& name : grid_.UsesList) uses += "," + name;
  // IsGeneratedUnit recognises a generated file by this line and the start of the next one; a
  // change to either must be made there too.
  Write("Interface");
  Write(uses + ";");
  Write("Implementation");
  Write("Var MemET : Array [0.." + n + "] Of Boolean;");
  Write("Var TStep : Array [0.." + n + "] Of Integer;");
  Write("    Start_Step :Boolean;");
  Write("    A_Chaud    :Boolean;");
  Write("Procedure Step_Temps( N : Integer);");
  Write("Begin");
  // Start_Step is set by the step procedure just before it calls this one, so the step's time
  // restarts from 0 on the pass where the step becomes active.
  Write(" If Start_Step Then TStep[N]:=0;");
  Write(" TStep[N]:=TStep[N]+Bt_100;");
  Write("End;");
  Write("Function Dem_Chaud : Boolean;");
  Write("Var I : Integer;");
  Write("Begin");
  // The result is True as soon as one step state is found set, because Exit leaves with it; it
  // becomes False only after the whole array was scanned.
  Write("  Result:=True;");
  Write("  For I:=0 to " + n + " Do");
  Write("  If " + g_ + "[I] Then Exit;");
  Write("  Result:=False;");
  Write("End;");
}

bool Generator::RowHoldsSymbol(int row, int first, int last) const {
  for (int j = first; j <= last; ++j)
    if (!grid_.CellAt(row, j)->IsEmpty()) return true;
  return false;
}

bool Generator::WriteStepProcedures() {
  // Reading stops at the first row that is empty across the whole grid, so a step below it gets no
  // procedure. No chart reads further down, as such a row is empty in the chart's columns too.
  for (int i = 0; i < grid_.RowCount && RowHoldsSymbol(i, 0, grid_.ColCount - 1); ++i) {
    for (int j = 0; j < grid_.ColCount; ++j) {
      const Cellule* c = grid_.CellAt(i, j);
      if (!c->IsStep()) continue;
      // The text is copied as it stands into the procedure, so it is checked before any line of
      // this step is written.
      if (!IsSafeStepActions(c->Text)) return Fail("Texte de cellule invalide", c);
      std::string n = std::to_string(c->StepNumber);
      Write("Procedure Etape" + n + ";", c);
      Write("Begin", c);
      // MemET still holds the states of the previous pass, so this is True only when the step was
      // not active then. It has to come before Step_Temps, which reads it.
      Write("Start_Step:=Not(MemEt[" + n + "]);", c);
      Write(g_ + "[" + n + "]:=True;", c);
      Write("Step_Temps(" + n + ");", c);
      Write(c->Text, c);
      Write("End;", c);
    }
  }
  return true;
}

bool Generator::ColumnHoldsSymbol(int column) const {
  for (int i = 0; i < grid_.RowCount; ++i)
    if (!grid_.CellAt(i, column)->IsEmpty()) return true;
  return false;
}

int Generator::ChartRowCount(int first, int last) const {
  int rows = 0;
  while (rows < grid_.RowCount && RowHoldsSymbol(rows, first, last)) ++rows;
  return rows;
}

// Writes the charts from left to right. A chart runs from its start to the column before the next
// empty one: with symbols in columns 0 to 2 and an initial step in column 4, the first chart is 0
// to 2 and the search goes on from column 3. Initial steps with no empty column between them share
// a chart.
bool Generator::WriteCharts() {
  const Cellule* from = grid_.CellAt(0, 0);
  while (from) {
    // A chart starts at the next initial step of the first row, else at the grid's last column.
    const Cellule* start = grid_.CellAt(0, grid_.ColumnOf(from));
    while (start && start->Kind != gkInitialStep && !start->LastColumn) start = start->RightCell;
    if (!start) break;
    int first = grid_.ColumnOf(start);
    int last = first;
    while (last + 1 < grid_.ColCount && ColumnHoldsSymbol(last + 1)) ++last;
    int width = last - first + 1;
    if (width > kPowerBits) return Fail("Grafcet trop large", start);
    // Slot 0 is never filled, so the code for column 1 can read its left neighbour and find an
    // empty source.
    columnSource_.assign(static_cast<size_t>(width) + 1, std::string());
    columnAndMask_.assign(static_cast<size_t>(width) + 1, 0);
    columnCleared_.assign(static_cast<size_t>(width), 0);
    barMask_ = 0;
    // All charts use the same Potentiel, so the power left by the previous chart is dropped first.
    Write("Potentiel:=0;");
    Write("Potentiel.0:=" + g_ + "[" + std::to_string(start->StepNumber) + "];", start);
    int rows = ChartRowCount(first, last);
    for (int r = 0; r < rows; ++r)
      if (!WriteChartRow(r, first, last)) return false;
    from = grid_.CellAt(0, last)->RightCell;
  }
  return true;
}

void Generator::SpreadBar() {
  // For a bar over columns 1 to 3 the mask is 2 + 4 + 8, which writes "Diffuse(14);".
  Write("Diffuse(" + MaskText(barMask_) + ");", nullptr);
  // The bar's columns count as uncleared again, so an empty cell further down writes its ":=False"
  // anew.
  for (size_t c = 0; c < columnCleared_.size(); ++c)
    if (barMask_ & Mask(static_cast<int>(c))) columnCleared_[c] = 0;
  barMask_ = 0;
}

// Cells are handled from left to right because a bar gathers its mask and its sources on the way
// to its end cell. The index i is the 1-based chart column and c = i - 1 its bit.
bool Generator::WriteChartRow(int row, int first, int last) {
  for (int i = 1; i <= last - first + 1; ++i) {
    Cellule* cell = grid_.CellAt(row, first + i - 1);
    int c = i - 1;
    // The Pascal expression of the step feeding this column, such as "MemET[4]". It names the
    // states of the previous pass, so a step set or reset earlier in this pass does not change
    // what a transition sees.
    std::string& s = columnSource_[static_cast<size_t>(i)];
    std::string n = std::to_string(cell->StepNumber);
    auto write = [&](const std::string& text) { Write(text, cell); };
    switch (cell->Kind) {
      case gkEmpty:
        // Under an AND convergence the bit is left alone: the transition of this row may stand
        // further right and still has to test it through IsEt.
        if (!columnCleared_[static_cast<size_t>(c)] &&
            !OneOf(KindAboveThroughLinks(cell), {gkAndConvergence, gkAndConvergenceEnd}))
          write(Bit(c) + ":=False;");
        columnCleared_[static_cast<size_t>(c)] = 1;
        s.clear();
        break;
      case gkInitialStep:
        // A_Chaud was worked out at the start of the main block, so the initial step is set only
        // when no step state was found set at program start.
        write("If Start_Prog And Not(A_Chaud) Then " + g_ + "[" + n + "]:=True;");
        s = "MemET[" + n + "]";
        write("If " + Bit(c) + " Then ");
        write(" Etape" + n + ";");
        break;
      case gkStep:
        s = "MemET[" + n + "]";
        // An active step runs again on each pass even without power. Its own procedure comes
        // first, then the resets of the steps that led to it.
        write("If (" + Bit(c) + ") Or (" + g_ + "[" + n + "]) Then ");
        write("Begin");
        write("Etape" + n + ";");
        WritePreviousStepResets(cell);
        write("End;");
        break;
      case gkTransition:
        // This changes the grid's own cell, not just the generated text.
        if (IsEmptyCondition(cell->Text)) cell->Text = "True";
        if (!IsSafeCondition(cell->Text)) return Fail("Texte de cellule invalide", cell);
        // Below step 4 in column 0, the condition A gives "Potentiel.0:=MemET[4] And (A);". Below
        // an AND convergence over columns 0 to 2 it gives "Potentiel.0:=IsEt(7) And (A);".
        if (OneOf(KindAboveThroughLinks(cell), {gkInitialStep, gkStep, gkOrDivergence, gkOrDivergenceEnd}))
          write(Bit(c) + ":=" + s + " And (" + cell->Text + ");");
        else
          write(Bit(c) + ":=IsEt(" + MaskText(columnAndMask_[static_cast<size_t>(i)]) + ") And (" + cell->Text + ");");
        break;
      case gkOrDivergence:
      case gkOrDivergenceEnd: {
        std::string source;
        // Takes the nearest source at or to the left of this column, then fills the gaps from
        // column 1 up to here. With the sources empty, "MemET[4]", empty at i = 3, all three
        // become "MemET[4]". Sources already present are kept.
        for (int j = i; j >= 1 && source.empty(); --j) source = columnSource_[static_cast<size_t>(j)];
        for (int k = 1; k <= i; ++k) {
          std::string& sk = columnSource_[static_cast<size_t>(k)];
          if (!sk.empty()) continue;
          const std::string& left = columnSource_[static_cast<size_t>(k - 1)];
          sk = k == 1 || left.empty() ? source : left;
        }
        break;
      }
      case gkAndDivergence:
        barMask_ |= Mask(c);
        if (s.empty()) s = columnSource_[static_cast<size_t>(i - 1)];
        break;
      case gkAndDivergenceEnd:
      case gkOrConvergenceEnd:
        barMask_ |= Mask(c);
        SpreadBar();
        break;
      case gkOrConvergence:
        barMask_ |= Mask(c);
        // With nothing but an empty cell or a jump above, the branch brings no power, so its bit
        // is cleared before the bar is spread.
        if (OneOf(KindAboveThroughLinks(cell), {gkEmpty, gkJump})) write(Bit(c) + ":=False;");
        break;
      case gkAndConvergence:
        // A branch without a source counts as fulfilled, so it does not hold back the convergence.
        if (s.empty()) s = "True";
        write(Bit(c) + ":=" + s + ";");
        barMask_ |= Mask(c);
        s.clear();
        break;
      case gkAndConvergenceEnd: {
        uint32_t mask = barMask_ | Mask(c);
        // The whole mask is known only at the end cell, so it is copied back to the bar's columns
        // on the left. Over columns 0 to 2, the gathered 1 + 2 and this cell's 4 give 7 for all
        // three.
        columnAndMask_[static_cast<size_t>(i)] = mask;
        for (int j = i - 1; j >= 1 && grid_.CellAt(row, first + j - 1)->Kind == gkAndConvergence; --j)
          columnAndMask_[static_cast<size_t>(j)] = mask;
        write(Bit(c) + ":=" + s + ";");
        columnCleared_[static_cast<size_t>(c)] = 0;
        barMask_ = 0;
        s.clear();
        break;
      }
      case gkJump: {
        int target = 0;
        if (!ReadJumpTarget(cell->Text, target)) return Fail("Numéro d'étape invalide", cell, cell->Text);
        write("If " + Bit(c) + " Then ");
        write("Begin");
        write(" Etape" + std::to_string(target) + ";");
        WritePreviousStepResets(cell);
        // The power and the source both end at the jump, so nothing below it in the column is fed
        // by them.
        write(Bit(c) + ":=False;");
        write("End;");
        s.clear();
        break;
      }
      case gkComment:
        s.clear();
        break;
      default:  // links pass source and power through
        break;
    }
  }
  return true;
}

void Generator::WriteStepReset(int number) {
  // A negative number, from a branch where StepAboveBranch found no step, writes nothing. The line
  // is written without a cell, so CellOfGeneratedLine gives nullptr for it.
  if (number >= 0) Write(g_ + "[" + std::to_string(number) + "]:=False;");
}

void Generator::WritePreviousStepResets(const Cellule* cell) {
  resetsVisited_.clear();
  ApplyResetRule(cell);
}

// Looks at the cell above `from` and resets the steps that lead to it. Each cell is examined once, so
// bars stacked on bars cannot multiply the work.
void Generator::ApplyResetRule(const Cellule* from) {
  const Cellule* above = from->UpCell;
  // The cell marked is the one looked up from, so two branches that meet the same bar do not go
  // through it twice.
  if (!above || !resetsVisited_.insert(from).second) return;
  switch (above->Kind) {
    case gkOrConvergence: {
      // Any branch of an OR convergence may have led here, so the bar is followed from its left
      // end to its end cell and each branch is searched upwards.
      const Cellule* x = above;
      while (Cellule::KindOf(x->LeftCell) == gkOrConvergence) x = x->LeftCell;
      for (; x && OneOf(x->Kind, {gkOrConvergence, gkOrConvergenceEnd}); x = x->RightCell) {
        ApplyResetRule(x);
        if (x->Kind == gkOrConvergenceEnd) break;
      }
      break;
    }
    case gkOrConvergenceEnd:
      ApplyResetRule(above);
      for (const Cellule* x = above->LeftCell; x && x->Kind == gkOrConvergence; x = x->LeftCell) ApplyResetRule(x);
      break;
    case gkAndDivergence:
    case gkAndDivergenceEnd:
    case gkOrDivergence:
    case gkOrDivergenceEnd: {
      uint8_t bar = OneOf(above->Kind, {gkAndDivergence, gkAndDivergenceEnd}) ? gkAndDivergence : gkOrDivergence;
      // A divergence is fed from above its leftmost cell. For a bar over columns 2 to 4 with the
      // step under column 4, the search moves to column 3, then 2, and goes up from there.
      const Cellule* x = OneOf(above->Kind, {gkAndDivergenceEnd, gkOrDivergenceEnd}) ? above->LeftCell : above;
      while (x && Cellule::KindOf(x->LeftCell) == bar) x = x->LeftCell;
      if (x) ApplyResetRule(x);
      break;
    }
    case gkTransition:
    case gkLink:
      ApplyResetRule(above);
      break;
    case gkInitialStep:
    case gkStep:
      // The search stops at the first step met; steps further up are left as they are.
      WriteStepReset(above->StepNumber);
      break;
    case gkAndConvergence:
    case gkAndConvergenceEnd: {
      // All branches of an AND convergence were active together, so the step of each one is reset.
      const Cellule* x = above;
      while (Cellule::KindOf(x->LeftCell) == gkAndConvergence) x = x->LeftCell;
      for (; x && OneOf(x->Kind, {gkAndConvergence, gkAndConvergenceEnd}); x = x->RightCell) {
        WriteStepReset(StepAboveBranch(x));
        if (x->Kind == gkAndConvergenceEnd) break;
      }
      break;
    }
    default:
      break;
  }
}

bool Generator::Run() {
  GeneratedLineMap.clear();
  g_ = FileNameNoExt(grid_.FileName);
  grid_.GrafName = g_;
  // This comes before any writing because it sets HighestStep, which the header and the closing
  // Move lines use.
  if (!CheckNames()) return false;
  WriteHeader();
  if (!WriteStepProcedures()) return false;
  Write("Begin");
  // Must precede the charts, whose initial steps test A_Chaud.
  Write("If Start_Prog Then A_Chaud:=Dem_Chaud;");
  if (!WriteCharts()) return false;
  std::string count = std::to_string(unit_.HighestStep + 1);
  Write("Move(" + g_ + ",MemET," + count + ");");
  Write("Move(TStep,T" + g_ + "," + std::to_string((unit_.HighestStep + 1) * 4) + ");");
  Write("A_Chaud:=False;");
  Write("End.");
  return true;
}

// A unit this generator wrote: its first lines are those of every generated grafcet unit.
bool IsGeneratedUnit(const std::string& path) {
  // Binary mode keeps the CR at the end of the first line, hence the two spellings accepted below.
  // A file that cannot be opened gives empty lines and so false.
  std::ifstream in(path, std::ios::binary);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  return (first == "Interface\r" || first == "Interface") && second.rfind("Uses MVarglob,SysPLC", 0) == 0;
}

}  // namespace

bool BuildGrafcetUnit(TCadreGraf& grid, GrafcetUnit& unit) {
  unit = GrafcetUnit{};
  return Generator(grid, unit).Run();
}

std::string GrafcetUnitSourcePath(const TCadreGraf& grid) {
  return platform::resolvePath(ProjectFolder + "/" + FileNameNoExt(grid.FileName) + ".pas");
}

bool GenerateGrafcetUnit(TCadreGraf& grid, GrafcetUnit& unit) {
  // The unit is built in memory first, so a refused grid leaves the existing file untouched.
  if (!BuildGrafcetUnit(grid, unit)) return false;
  std::string path = GrafcetUnitSourcePath(grid);
  if (GrafFileExists(path) && !IsGeneratedUnit(path) &&
      !(grid.PasOverwriteAllowed.size() && platform::sameFile(path, grid.PasOverwriteAllowed))) {
    unit.ErrorText = Translated("Fichier Pascal existant") + " : " + path;
    return false;
  }
  if (!WriteWholeFile(path, unit.Source)) {
    unit.ErrorText = "Error OpenFile " + path;
    return false;
  }
  GrafcetHost& host = grid.Host();
  // Two separate calls, so the second array is declared even when the first one changed; the
  // globals are then reloaded once for both.
  bool changed = EnsureGlobalArray(grid.GrafName, unit.HighestStep, "BOOLEAN", host);
  bool changed2 = EnsureGlobalArray("T" + grid.GrafName, unit.HighestStep, "INTEGER", host);
  if (changed || changed2) ReloadGlobalsKeepingValues(host);
  return true;
}

Cellule* CellOfGeneratedLine(const TCadreGraf& grid, int line) {
  // The index is checked against the grid because its cells may have changed since the generation.
  for (const auto& entry : GeneratedLineMap)
    if (entry.Line == line)
      return entry.CellIndex >= 0 && entry.CellIndex < static_cast<int>(grid.Cells.size())
                 ? grid.Cells[static_cast<size_t>(entry.CellIndex)].get()
                 : nullptr;
  return nullptr;
}
