#pragma once
// The shared image KALVEROPLC32: the data of the global-variable unit MVARGLOB, shared by every program
// of the system that maps it. Byte 0 is the reload flag of the readers by name; MVARGLOB's data
// starts at byte 1. Past the image, in the same shared block, its layout stamp: the compile time of
// the MVARGLOB unit whose variables the image holds, written by the program that placed them there
// (0 while none did). Compiled code and readers by name place each variable by one unit file; they
// agree on the image's bytes only while that file is the one of this stamp.
#include <cstddef>
#include <cstdint>

constexpr const char* SharedImageName = "KALVEROPLC32";
constexpr size_t SharedImageSize = 400000;

// Maps the image, creating it zero-filled when no program holds it; true when it is mapped (also
// when it was already). Mapping fails when the shared block cannot be opened.
bool OpenSharedImage();
// The mapped image, nullptr before OpenSharedImage succeeded or after CloseSharedImage.
uint8_t* SharedImage();
// Fills the whole image with 0; the layout stamp too, since no variable is placed any more.
void ClearSharedImage();
// The layout stamp, 0 when the image is not mapped.
double SharedImageLayout();
void SetSharedImageLayout(double stamp);
// The one rule of every reader and writer by name: tables built from the MVARGLOB unit of that stamp
// place the variables where the image holds them while the image's stamp is theirs, or 0 (nothing
// placed: the tables' own placement stands). Otherwise their addresses hold other variables' bytes.
bool ImageHoldsLayout(double stamp);
// Unmaps the image; the last program out removes it.
void CloseSharedImage();
