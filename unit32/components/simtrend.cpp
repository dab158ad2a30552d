/*
 * Keeps the settings of a trend, builds the trend control from them and offers them as numbered
 * properties. The fields can be loaded, edited and saved without a control; once there is one,
 * SetProperty also hands it the ranges, decimals, divisions, grid and right margin. Pens and print
 * settings are edited by separate programs, which exchange fixed-size records with this code
 * through one file: write it, run the editor and wait, read it back.
 */
#include "unit32/components/simtrend.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/paths.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/forms/componentdata.h"
#include "unit32/project/projectfolder.h"

namespace {

// A relative name, so the file lies in the current folder. Both editors use it, each with a record
// of its own size.
constexpr const char* TransFile = "Trans";
// Ten used flags, two zero bytes and ten colours of four bytes: 10 + 2 + 40 = 52.
constexpr size_t PenTransSize = 52;
// The flag, a zero byte and six words of two bytes: 1 + 1 + 12 = 14.
constexpr size_t PrintTransSize = 14;

std::string Fixed(double value, int decimals) {
  // Room for the longest result: a sign, 309 digits, the point, 18 decimals and the final null
  // make 330.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 18), value);
  return text;
}

// The text's integer value within min..max (0 when it is no integer).
int Clamp(const std::string& text, int min, int max) { return std::clamp(PropertyInteger(text, 0), min, max); }

double Number(const std::string& text, double fallback) {
  const char* start = text.c_str();
  char* end = nullptr;
  double v = std::strtod(start, &end);
  while (end && *end == ' ') ++end;
  // The whole text must be a number, trailing spaces aside: "12.5 " gives 12.5, while "12x" and an
  // empty text give the fallback.
  return end != start && end && !*end ? v : fallback;
}

// The low byte goes first whatever the machine's own order: 0x1234 is written as 34 12.
void PutI16(std::string& out, int16_t v) { out += char(v & 0xFF), out += char((v >> 8) & 0xFF); }
void PutI32(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out += char((uint32_t(v) >> (8 * i)) & 0xFF);
}
int16_t GetI16(const std::string& in, size_t at) { return int16_t(uint8_t(in[at]) | uint8_t(in[at + 1]) << 8); }
int32_t GetI32(const std::string& in, size_t at) {
  // Collected unsigned, so that shifting the top byte into place does not run into the sign bit.
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(in[at + size_t(i)])) << (8 * i);
  return int32_t(v);
}

bool WriteTransFile(const std::string& bytes) {
  std::ofstream out(TransFile, std::ios::binary | std::ios::trunc);
  return bool(out.write(bytes.data(), std::streamsize(bytes.size())));
}

// The exchange file as the editor left it; empty unless it holds exactly `size` bytes.
std::string ReadTransFile(size_t size) {
  std::ifstream in(TransFile, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.size() == size ? bytes : std::string();
}

// Runs an editor of the program folder's Tovrin32 folder by its absolute path and waits for it; false
// when it is not there.
bool RunEditor(const char* name) {
  const std::string path = platform::resolvePath(ProgramFolder + "/Tovrin32/" + name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The missing-editor return comes before this call, so it is always paired with the restore
  // below. The quotes keep a path with spaces in one piece.
  NormalizeTopMostForms();
  RunProgramAndWait("\"" + path + "\"");
  RestoreTopMostForms();
  return true;
}

}  // namespace

void SimpleTrend::BuildControl(HmiObject*) {
  control_ = CreateTrend(NX, NY, NSubX, NSubY, LRangeY, HRangeY);
  if (!control_) return;
  control_->RightMargin = BorderRight;
  control_->Grid = Grid;
  control_->UpdateLayout();
  // Goes through SetProperty because that also passes the decimals to the new control and has it
  // work out its left margin.
  SetProperty(3, std::to_string(Decimales));
}

void SimpleTrend::CreateControl() {
  const bool firstPass = FirstPassFlag;
  // Raised for this build only and then put back, so the caller's pass is left as it was.
  FirstPassFlag = true;
  BuildWhenPending();
  FirstPassFlag = firstPass;
}

void SimpleTrend::Run() {
  if (Flag || !ControlPending) return;
  CreateControl();
  if (!control_) return;
  // Pens count from 0 here and from 1 in the control. A pen not marked as used keeps the colour
  // the control gave it.
  for (int i = 0; i < 10; ++i)
    if (PensUsed[size_t(i)]) control_->SetPenColor(i + 1, uint32_t(PenColors[size_t(i)]));
}

void SimpleTrend::Rebuild() {
  ControlComponent::Rebuild();
  CreateControl();
}

void SimpleTrend::SetGrid(bool grid) {
  // An unchanged value returns before the control is repainted.
  if (grid == bool(Grid)) return;
  Grid = grid;
  if (!control_) return;
  control_->Grid = grid;
  control_->Repaint();
}

void SimpleTrend::GetProperty(int index, std::string& name, std::string& value) {
  ControlComponent::GetProperty(index, name, value);
  switch (index) {
    case 1: name = "LRangeY"; value = Fixed(LRangeY, Decimales); break;
    case 2: name = "HRangeY"; value = Fixed(HRangeY, Decimales); break;
    case 3: name = "Decimales"; value = std::to_string(Decimales); break;
    // The division counts come from the control once it exists, and from the fields until then.
    case 4: name = "NX"; value = std::to_string(control_ ? control_->NX : NX); break;
    case 5: name = "NSubX"; value = std::to_string(control_ ? control_->NSubX : NSubX); break;
    case 6: name = "NY"; value = std::to_string(control_ ? control_->NY : NY); break;
    case 7: name = "NSubY"; value = std::to_string(control_ ? control_->NSubY : NSubY); break;
    case 8: name = "Grid"; value = Grid ? "True" : "False"; break;
    case 9: name = "BorderRight"; value = std::to_string(BorderRight); break;
    // Pens and PrintPos have no value to show as text; SetProperty opens their editors under 210
    // and 211.
    case 10: name = "Pens"; value = "...."; break;
    case 11: name = "PrintPos"; value = "...."; break;
    default: break;
  }
}

void SimpleTrend::SetProperty(int index, const std::string& value) {
  switch (index) {
    case 1: {
      const double x = Number(value, 0);
      if (x == LRangeY) break;
      LRangeY = x;
      if (!control_) break;
      control_->SetMinimum(x);
      // Both limits are read back, so the fields hold what the control has actually taken.
      LRangeY = double(control_->Minimum()), HRangeY = double(control_->Maximum());
      break;
    }
    case 2: {
      // Text that is no number counts as 100 here, but as 0 for the lower limit.
      const double x = Number(value, 100);
      if (x == HRangeY) break;
      HRangeY = x;
      if (!control_) break;
      control_->SetMaximum(x);
      LRangeY = double(control_->Minimum()), HRangeY = double(control_->Maximum());
      break;
    }
    case 3:
      // Up to 255 is stored, though Fixed shows at most 18 decimals.
      Decimales = uint8_t(std::clamp(PropertyInteger(value, 0), 0, 255));
      if (!control_) break;
      control_->Decimals = Decimales;
      control_->UpdateLeftMargin();
      break;
    // Values out of range are pulled to the nearest bound: "80" gives 50, and "0" or text that is
    // no integer gives 1.
    case 4: NX = int16_t(Clamp(value, 1, 50)); if (control_) control_->NX = NX; break;
    case 5: NSubX = int16_t(Clamp(value, 0, 20)); if (control_) control_->NSubX = NSubX; break;
    case 6: NY = int16_t(Clamp(value, 1, 50)); if (control_) control_->NY = NY; break;
    case 7: NSubY = int16_t(Clamp(value, 0, 20)); if (control_) control_->NSubY = NSubY; break;
    case 8: Grid = value == "True"; if (control_) control_->Grid = Grid; break;
    case 9: BorderRight = int16_t(Clamp(value, 2, 100)); if (control_) control_->RightMargin = BorderRight; break;
    case 210: EditPens(); break;
    case 211: EditPrintSettings(); break;
    case 509: if (control_) control_->UpdateLeftMargin(); break;
    default: break;
  }
  // Properties 4 to 9 need a new layout and a repaint; the ranges and decimals have made their own
  // calls above.
  if (control_ && index >= 4 && index <= 9) {
    control_->UpdateLayout();
    control_->Repaint();
  }
}

void SimpleTrend::EditPens() {
  std::string bytes(PensUsed.begin(), PensUsed.end());
  bytes += std::string(2, '\0');
  for (int32_t colour : PenColors) PutI32(bytes, colour);
  // If the file cannot be written, the editor is not there or the record has the wrong size, the
  // pens stay as they were.
  if (!WriteTransFile(bytes) || !RunEditor("ColPens")) return;
  bytes = ReadTransFile(PenTransSize);
  if (bytes.empty()) return;
  for (size_t i = 0; i < 10; ++i) {
    PensUsed[i] = uint8_t(bytes[i]);
    // The colours start after the ten flags and two zero bytes: the third one, i = 2, is at 12 + 8
    // = 20.
    PenColors[i] = GetI32(bytes, 12 + 4 * i);
  }
}

void SimpleTrend::EditPrintSettings() {
  std::string bytes{char(PrintFlag), '\0'};
  for (int16_t word : PrintWords) PutI16(bytes, word);
  if (!WriteTransFile(bytes) || !RunEditor("VudorIVO")) return;
  bytes = ReadTransFile(PrintTransSize);
  if (bytes.empty()) return;
  PrintFlag = uint8_t(bytes[0]);
  // The last word, i = 5, is at 2 + 10 = 12 and ends the 14 bytes.
  for (size_t i = 0; i < 6; ++i) PrintWords[i] = GetI16(bytes, 2 + 2 * i);
}

// The number after ## is that of the Grid property, whose two values follow.
void SimpleTrend::ListPropertyNames() { SetPropertyNames({u"##8", u"True", u"False"}); }

void SimpleTrend::Load(FormReader& in) {
  ControlComponent::Load(in);
  ComponentData data = ReadComponentData(in, *FindComponentSchema("SimpleTrend"));
  Decimales = uint8_t(data.integer("Decimales"));
  LRangeY = data.real("LRangeY");
  HRangeY = data.real("HRangeY");
  NX = int16_t(data.integer("NX"));
  NY = int16_t(data.integer("NY"));
  NSubX = int16_t(data.integer("NSubX"));
  NSubY = int16_t(data.integer("NSubY"));
  BorderRight = int16_t(data.integer("BorderRight"));
  Grid = uint8_t(data.integer("Grid"));
  const std::string& used = data.text("PensUsed");
  // The flags are stored as one string, a byte for each pen; it must not be longer than PensUsed.
  std::copy(used.begin(), used.end(), PensUsed.begin());
  // Stored names count from 1, so PenColor1 is PenColors[0]; Save has to use the same names.
  for (size_t i = 0; i < 10; ++i) PenColors[i] = int32_t(data.integer("PenColor" + std::to_string(i + 1)));
  PrintFlag = uint8_t(data.integer("PrintFlag"));
  for (size_t i = 0; i < 6; ++i) PrintWords[i] = int16_t(data.integer("PrintWord" + std::to_string(i + 1)));
}

void SimpleTrend::Save(FormWriter& out) {
  ComponentData data(*FindComponentSchema("SimpleTrend"));
  data.set("Decimales", int64_t(Decimales));
  data.set("LRangeY", LRangeY);
  data.set("HRangeY", HRangeY);
  data.set("NX", int64_t(NX));
  data.set("NY", int64_t(NY));
  data.set("NSubX", int64_t(NSubX));
  data.set("NSubY", int64_t(NSubY));
  data.set("BorderRight", int64_t(BorderRight));
  data.set("Grid", int64_t(Grid));
  data.set("PensUsed", std::string(PensUsed.begin(), PensUsed.end()));
  for (size_t i = 0; i < 10; ++i) data.set("PenColor" + std::to_string(i + 1), int64_t(PenColors[i]));
  data.set("PrintFlag", int64_t(PrintFlag));
  for (size_t i = 0; i < 6; ++i) data.set("PrintWord" + std::to_string(i + 1), int64_t(PrintWords[i]));
  WriteComponentData(out, data);
}
