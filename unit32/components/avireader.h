#pragma once
// Video of AVI files as the animation control plays them: one video stream, uncompressed (8-bit with a
// palette, 24- or 32-bit) or RLE8. Every size read from the file is checked against the file, so a
// damaged or hostile file is refused instead of reading past its end or asking for more memory than
// its content can fill.
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

struct AviVideo {
  QByteArray data;  // the whole file; frames point into it
  int width = 0;
  int height = 0;
  int bitCount = 0;  // 8, 24 or 32
  bool rle8 = false;
  bool topDown = false;  // uncompressed rows stored from the top (negative height)
  uint32_t microsPerFrame = 0;
  std::vector<QRgb> palette;  // colours of 8-bit video; missing entries draw black
  struct Frame {
    qsizetype offset = 0;
    qsizetype size = 0;  // 0: the frame repeats the previous picture
  };
  std::vector<Frame> frames;
};

// nullopt when the data is no AVI the control plays, or is cut short or damaged.
std::optional<AviVideo> ReadAvi(QByteArray data);

// Draws frame `index` on `canvas` (width x height, RGB32). RLE8 frames draw over the previous picture,
// so frames are decoded in order on the same canvas. False when the frame's codes are damaged; the
// pixels drawn before the damage stay.
bool DecodeAviFrame(const AviVideo& video, size_t index, QImage& canvas);
