#pragma once
// Writes a variable's initial value at its storage, by its type: reals as 10-byte extended (Single and
// Double in their own formats), integers little-endian in the variable's size, strings with their
// length byte, Booleans 1 for "TRUE" in any case or "1" and 0 otherwise, a Char its first character,
// a record that stands for a simple type (the unit file gives that type as the record variable's element
// type) as that type, other records and arrays zero-filled. Integer constants take no room and write
// nothing.
#include <cstdint>

#include "pascal/kpu/kpufile.h"

void WriteInitialValue(uint8_t* at, const KpuVar& v);
