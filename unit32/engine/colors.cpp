/*
 * Turns stored colour values into QColor and back; system colours come from a fixed table, so the
 * desktop's theme has no influence.
 */
#include "unit32/engine/colors.h"

namespace {

// COLOR_SCROLLBAR (0) to COLOR_MENUBAR (30), as 0x00BBGGRR.
constexpr uint32_t kSystemColours[] = {
    0xC8C8C8, 0xA56E3A, 0x6A240A, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x6A240A, 0xFFFFFF, 0xC0C0C0,
    0x808080, 0x808080, 0x000000, 0xC0C0C0, 0xFFFFFF, 0x404040, 0xC0C0C0, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0x6A240A, 0xC0C0C0,
};

}  // namespace

QColor ToQColor(uint32_t colour) {
  if (colour & 0x80000000) {
    // 0x8000000F gives index 15, hence 0xC0C0C0; an index past 30 gives black.
    uint32_t index = colour & 0xFF;
    colour = index < std::size(kSystemColours) ? kSystemColours[index] : 0;
  }
  return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Alpha is dropped.
uint32_t FromQColor(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }
