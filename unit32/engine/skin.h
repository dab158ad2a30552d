#pragma once
// Skinned forms: a 24- or 32-bit bitmap gives the window its shape (every pixel whose colour differs from
// the top-left pixel's) and its size.
#include <string>

class HmiForm;
class QByteArray;
class QRegion;

// An empty name removes the skin; the name applied last does nothing.
void ApplySkin(HmiForm* form, const std::string& name);
// The window region of a skin bitmap (in window coordinates, one pixel right and down, where the client
// area of the thin-bordered window starts); empty when the data is no 24- or 32-bit bitmap.
QRegion SkinRegion(const QByteArray& bmp);
