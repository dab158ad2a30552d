#pragma once
// Colour values as form descriptions store them: 0x00BBGGRR, or 0x80000000 plus a system colour index.
#include <QColor>
#include <cstdint>

constexpr uint32_t clBlack = 0x000000;
constexpr uint32_t clWhite = 0xFFFFFF;
constexpr uint32_t clSilver = 0xC0C0C0;
constexpr uint32_t clWindow = 0x80000005;
constexpr uint32_t clWindowText = 0x80000008;
constexpr uint32_t clBtnFace = 0x8000000F;
constexpr uint32_t clBtnShadow = 0x80000010;
constexpr uint32_t clBtnText = 0x80000012;
constexpr uint32_t clBtnHighlight = 0x80000014;
constexpr uint32_t clHighlight = 0x8000000D;
constexpr uint32_t clHighlightText = 0x8000000E;

// System colours take the classic Windows defaults.
QColor ToQColor(uint32_t colour);
uint32_t FromQColor(const QColor& colour);
