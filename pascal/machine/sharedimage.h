#pragma once
// The shared image KALVEROPLC32: the data of the global-variable unit MVARGLOB, shared by every program
// of the system that maps it. Byte 0 is the reload flag of the readers by name; MVARGLOB's data
// starts at byte 1.
#include <cstddef>
#include <cstdint>

constexpr const char* SharedImageName = "KALVEROPLC32";
constexpr size_t SharedImageSize = 400000;

// Maps the image, creating it zero-filled when no program holds it; true when it is mapped (also
// when it was already). Mapping fails when the shared block cannot be opened.
bool OpenSharedImage();
// The mapped image, nullptr before OpenSharedImage succeeded or after CloseSharedImage.
uint8_t* SharedImage();
// Fills the whole image with 0.
void ClearSharedImage();
// Unmaps the image; the last program out removes it.
void CloseSharedImage();
