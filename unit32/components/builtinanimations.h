#pragma once
// The animations built into the animation control, drawn by code, by CommonAvi value: 1 find folder,
// 2 find file, 3 find computer, 4 copy files, 5 copy file, 6 recycle file, 7 empty recycle bin,
// 8 delete file.
#include <QImage>
#include <vector>

constexpr int BuiltinAnimationIntervalMs = 100;

// The frames of an animation; none for 0 and for values outside 1-8.
std::vector<QImage> BuiltinAnimationFrames(int commonAvi);
