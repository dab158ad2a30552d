#pragma once
// The unit browser's report on a compiled unit: its lines as items of an owner-drawn list (code 1,
// the text, code 1, the colour, code 1 and, for routine lines, the left offset and code 1).
#include <cstdint>
#include <string>
#include <vector>

#include "pascal/kpu/kpufile.h"

// The name the browser gives a type code (bit 7 ignored); empty for codes it does not name.
const char* BrowserTypeName(uint8_t code);

struct KpuReportSections {
  bool types = true, variables = true, routines = true;
};

// The report of a unit as far as the reader read it (unit.readUpTo): the header, then the chosen
// sections. A unit the reader did not read whole ends with the part read and the error line made of
// `error`.
std::vector<std::u16string> KpuReportLines(const KpuUnit& unit, KpuReportSections sections, const std::string& error);
