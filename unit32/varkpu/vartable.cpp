// The name tables, built from MVARGLOB.KPU: every variable of the unit takes its storage in file order
// from byte 1 of the image (integer constants take none), as the loader places them; the exported
// ones are entered by name.
#include "unit32/varkpu/vartable.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "pascal/kpu/kpufile.h"
#include "pascal/kpu/typecodes.h"
#include "pascal/machine/sharedimage.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/varkpu/varkpu.h"
#include "platform/paths.h"

namespace {

struct VarEntry {
  uint8_t* address;
  uint8_t type;  // the element type for an array
  int32_t size;  // storage of the variable; of one element for an array
  bool array;
  int32_t low, high;
};

uint8_t* image = nullptr;
std::vector<VarEntry> entries;                   // in image order
std::unordered_map<std::string, size_t> byName;  // upper-case name -> entry
uint8_t* dataEnd = nullptr;                      // just past the last variable
double tablesStamp = 0;                          // compile time of the unit the tables were built from
double layoutSeen = 0;                           // the image's layout stamp when the tables were last checked
bool usable = true;                              // the tables place the variables where the image holds them

VarKpuGlobalsSource globalsSource;
VarKpuErrorReporter reporter;

void Report(const std::string& caption, const std::string& text) {
  if (reporter)
    reporter(caption, text);
  else
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The unit file: the current folder first, else the running program's archive.
bool ReadGlobalsFile(std::string& bytes) {
  std::string path = platform::resolvePath("MVARGLOB.KPU");
  if (ReadFileToString(path, bytes)) return true;
  auto in = OpenArchivedFile("MVARGLOB.KPU");
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>());
  return !in->bad();
}

void Enter(const KpuVar& v, uint8_t* at) {
  VarEntry e{at, pt::ValueType(v.type, v.elemType), v.size, false, 0, 0};
  if ((v.type & 0x7F) == 10) {
    e.array = true;
    e.type = v.elemType;
    e.size = v.elemSize > 0 ? v.elemSize : pt::SimpleSize(v.elemType, 1);
    e.low = v.low;
    e.high = v.high;
  }
  byName.emplace(Upper(v.name), entries.size());
  entries.push_back(e);
}

bool Fits(const uint8_t* at, int64_t size) { return size >= 0 && at + size <= image + SharedImageSize; }

// The unit file read whole; false, with nothing to build from, when it is missing, no unit file (reported)
// or damaged before the end of its variable table.
bool ReadGlobalsUnit(KpuUnit& unit) {
  std::string bytes;
  if (!ReadGlobalsFile(bytes)) return false;
  KpuError error = ReadKpu(bytes, unit);
  if (error == KpuError::Signature || bytes.size() < KpuSignature.size()) {
    // The file stays: the environment recompiles it.
    Report("Error", "MVarglob.KPU invalid Version");
    return false;
  }
  // A damaged file gives the variables read before the damage, when the whole table was read.
  return error == KpuError::None || unit.trailerOffset != 0;
}

void Build(const KpuUnit& unit) {
  uint8_t* at = image + 1;
  for (const KpuVar& v : unit.vars) {
    if ((v.type & 0x7F) == 1) continue;  // integer constants take no room
    if (!Fits(at, v.size)) break;         // never beyond the image
    if (v.exported) Enter(v, at);
    at += v.size;
  }
  dataEnd = at;
}

}  // namespace

bool OpenSharedVarImage() {
  image = OpenSharedImage() ? SharedImage() : nullptr;
  return image != nullptr;
}

// The view stays mapped for the rest of the process (the loader may share it); this unit stops using it.
void CloseSharedVarImage() {
  image = nullptr;
  entries.clear();
  byName.clear();
  tablesStamp = 0;
  usable = true;
  ClearVarCache();
}

void InitVarKpu() {
  if (OpenSharedVarImage()) LoadGlobalVarTable();
}

void SetVarKpuErrorReporter(VarKpuErrorReporter r) { reporter = std::move(r); }

uint8_t* VarImage() { return image; }

void SetVarKpuGlobalsSource(VarKpuGlobalsSource source) { globalsSource = std::move(source); }

void LoadGlobalVarTable() {
  if (!image) return;
  image[0] = 0;
  layoutSeen = SharedImageLayout();
  ClearVarCache();
  KpuUnit read;
  const KpuUnit* unit = globalsSource ? globalsSource() : nullptr;
  if (!unit && ReadGlobalsUnit(read)) unit = &read;
  // A unit file of another compile than the image holds does not replace tables that place the image's
  // variables: the run-time still runs those.
  if (unit && !ImageHoldsLayout(unit->compileTime) && tablesStamp != 0 && ImageHoldsLayout(tablesStamp))
    return;
  entries.clear();
  byName.clear();
  dataEnd = image + 1;
  tablesStamp = unit ? unit->compileTime : 0;
  usable = !unit || ImageHoldsLayout(tablesStamp);
  if (unit) Build(*unit);
}

bool VarTablesHoldImageLayout() {
  if (!image) return true;
  if (image[0] || SharedImageLayout() != layoutSeen) LoadGlobalVarTable();
  return usable;
}

bool ResolveVarName(const std::string& name, VarTarget& t) {
  if (auto it = byName.find(name); it != byName.end()) {
    const VarEntry& e = entries[it->second];
    t = {e.address, e.type, e.size, -1};
    return !e.array || e.high >= e.low;
  }
  size_t last = name.size() ? name.size() - 1 : 0;
  if (name.size() > 2 && name[last] == ']') {
    size_t open = name.rfind('[');
    if (open == std::string::npos || open == 0) return false;
    auto it = byName.find(name.substr(0, open));
    if (it == byName.end() || !entries[it->second].array) return false;
    const VarEntry& e = entries[it->second];
    std::string index = name.substr(open + 1, last - open - 1);
    size_t digits = index[0] == '-' ? 1 : 0;
    if (index.size() == digits || index.size() > digits + 10 ||
        index.find_first_not_of("0123456789", digits) != std::string::npos)
      return false;
    int64_t i = std::stoll(index);
    if (i < e.low || i > e.high) return false;
    t = {e.address + (i - e.low) * e.size, e.type, e.size, -1};
    return Fits(t.address, t.size);
  }
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot == last) return false;
  std::string bit = name.substr(dot + 1);
  if (bit.size() > 2 || bit.find_first_not_of("0123456789") != std::string::npos) return false;
  if (!ResolveVarName(name.substr(0, dot), t) || t.bit >= 0) return false;
  int width = (t.type & 0x7F) == 4 ? 32 : (t.type & 0x7F) == 20 ? 16 : (t.type & 0x7F) == 7 ? 8 : 0;
  int n = std::stoi(bit);
  if (n >= width || t.size * 8 < width) return false;
  t.bit = n;
  return true;
}

int32_t FindVarByAddress(uint8_t*& address, int32_t& offset, uint8_t& type) {
  if (!image || !VarTablesHoldImageLayout() || address < image + 1) return 0;
  uint8_t* start = dataEnd;
  type = 18;
  if (address < dataEnd) {
    const VarEntry* found = nullptr;
    for (const VarEntry& e : entries)
      if (e.address <= address) found = &e;
    if (!found) return 0;
    start = found->address;
    if (found->array && found->size > 0) {
      int64_t last = int64_t(found->high) - found->low;
      int64_t i = std::min<int64_t>((address - found->address) / found->size, last < 0 ? 0 : last);
      start += i * found->size;
    }
    type = found->type;
  }
  address = start;
  offset = int32_t(start - (image + 1));
  return pt::SimpleSize(uint8_t(type), 1);
}
