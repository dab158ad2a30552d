/*
 * Carries the two ladder colours between their global variables and an 8-byte file, one byte at a
 * time, so the file does not depend on the machine's byte order.
 */
#include "unit32/engine/laddercolours.h"

#include <cstdint>
#include <fstream>

#include "platform/paths.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"

namespace {

std::string ColoursFile(const std::string& programFolder) { return programFolder + "/Colors.Cfg"; }

uint32_t ReadColour(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void AppendColour(std::string& out, uint32_t colour) {
  // Lowest byte first: 0x00112233 is written as 33 22 11 00, which ReadColour puts together again.
  for (int shift = 0; shift < 32; shift += 8) out += char(colour >> shift & 0xFF);
}

}  // namespace

void ReadLadderColours(const std::string& programFolder) {
  std::ifstream in(platform::resolvePath(ColoursFile(programFolder)), std::ios::binary);
  uint8_t bytes[8];
  // All 8 bytes are read before either colour is set, so a short file cannot change just one.
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return;
  LadderBackColor = ReadColour(bytes);
  LadderHighlightColor = ReadColour(bytes + 4);
}

bool WriteLadderColours(const std::string& programFolder) {
  std::string bytes;
  AppendColour(bytes, LadderBackColor);
  AppendColour(bytes, LadderHighlightColor);
  std::string file = ColoursFile(programFolder);
  if (WriteWholeFile(file, bytes)) return true;
  ReportFileError("Error OpenFile ", file);
  return false;
}
