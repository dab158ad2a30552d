#pragma once
// Key events of Qt in the system's key convention: a Windows virtual-key code and a shift state.

#include <cstdint>

class QKeyEvent;

// 0 when the key has no virtual-key code that the control knows.
uint16_t VirtualKeyOf(const QKeyEvent& event);
uint8_t ShiftStateOf(const QKeyEvent& event);
