#include "unit32/components/avireader.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// RLE8 codes of two bytes cover at most 255 pixels: a picture needing more than 128 pixels per byte of
// the video's frames cannot be filled by them, and is taken for a damaged size.
constexpr int64_t kRlePixelsPerByte = 128;
constexpr int kMaxSide = 32767;
constexpr int kMaxListDepth = 2;  // 'movi' and the 'rec ' lists inside it

class Bytes {
public:
  explicit Bytes(const QByteArray& d) : d_(d) {}
  qsizetype size() const { return d_.size(); }
  uint32_t u32(qsizetype at) const {
    uint32_t v;
    std::memcpy(&v, d_.constData() + at, 4);
    return qFromLittleEndian(v);
  }
  int32_t i32(qsizetype at) const { return int32_t(u32(at)); }
  uint16_t u16(qsizetype at) const { return uint16_t(uint8(at) | uint8(at + 1) << 8); }
  uint8_t uint8(qsizetype at) const { return uint8_t(d_[at]); }
  bool is(qsizetype at, const char* fourcc) const { return std::memcmp(d_.constData() + at, fourcc, 4) == 0; }

private:
  const QByteArray& d_;
};

struct Chunk {
  qsizetype id = 0;    // where its four-character code stands
  qsizetype body = 0;  // where its data starts
  qsizetype size = 0;
};

// Calls f for each chunk of [begin, end); false when a chunk runs past the end (the data is cut short).
// Chunk data are padded to an even size; the last chunk may lack its pad byte.
template <typename F>
bool ForEachChunk(const Bytes& b, qsizetype begin, qsizetype end, F f) {
  qsizetype at = begin;
  while (end - at >= 8) {
    qsizetype size = b.u32(at + 4);
    if (size > end - at - 8) return false;
    if (!f(Chunk{at, at + 8, size})) return false;
    at += 8 + size + (size & 1);
  }
  return true;
}

bool IsList(const Bytes& b, const Chunk& c, const char* type) {
  return b.is(c.id, "LIST") && c.size >= 4 && b.is(c.body, type);
}

struct StreamFormat {
  int index = -1;  // number of the video stream
  Chunk format;
  uint32_t scale = 0, rate = 0;
};

bool ReadHeaders(const Bytes& b, const Chunk& hdrl, AviVideo& v, StreamFormat& stream) {
  int streams = 0;
  return ForEachChunk(b, hdrl.body + 4, hdrl.body + hdrl.size, [&](const Chunk& c) {
    if (b.is(c.id, "avih") && c.size >= 4) {
      v.microsPerFrame = b.u32(c.body);
    } else if (IsList(b, c, "strl")) {
      int number = streams++;
      if (stream.index >= 0) return true;
      Chunk strh, strf;
      bool whole = ForEachChunk(b, c.body + 4, c.body + c.size, [&](const Chunk& s) {
        if (b.is(s.id, "strh") && s.size >= 28) strh = s;
        if (b.is(s.id, "strf")) strf = s;
        return true;
      });
      if (!whole) return false;
      if (strh.size && strf.size && b.is(strh.body, "vids")) {
        stream.index = number;
        stream.format = strf;
        stream.scale = b.u32(strh.body + 20);
        stream.rate = b.u32(strh.body + 24);
      }
    }
    return true;
  });
}

// The BITMAPINFOHEADER of the video stream and its palette.
bool ReadFormat(const Bytes& b, const Chunk& f, AviVideo& v) {
  if (f.size < 40) return false;
  qsizetype headerSize = b.u32(f.body);
  if (headerSize < 40 || headerSize > f.size) return false;
  int32_t width = b.i32(f.body + 4), height = b.i32(f.body + 8);
  v.bitCount = b.u16(f.body + 14);
  uint32_t compression = b.u32(f.body + 16);
  uint32_t used = b.u32(f.body + 32);
  if (compression == 1 && v.bitCount == 8) v.rle8 = true;
  else if (compression != 0 || (v.bitCount != 8 && v.bitCount != 24 && v.bitCount != 32)) return false;
  if (height < 0 && v.rle8) return false;
  if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return false;
  v.width = width;
  v.height = height < 0 ? -height : height;
  v.topDown = height < 0;
  if (v.bitCount == 8) {
    qsizetype count = std::min<qsizetype>({used ? qsizetype(used) : 256, 256, (f.size - headerSize) / 4});
    for (qsizetype i = 0; i < count; ++i) {
      qsizetype at = f.body + headerSize + i * 4;
      v.palette.push_back(qRgb(b.uint8(at + 2), b.uint8(at + 1), b.uint8(at)));
    }
  }
  return true;
}

bool ReadFrames(const Bytes& b, const Chunk& list, int stream, int depth, AviVideo& v) {
  if (depth > kMaxListDepth) return false;
  // Frames of stream nn are the chunks "nndb" (uncompressed) and "nndc" (compressed).
  const char digits[2] = {char('0' + stream / 10), char('0' + stream % 10)};
  char uncompressed[5] = {digits[0], digits[1], 'd', 'b', 0}, compressed[5] = {digits[0], digits[1], 'd', 'c', 0};
  return ForEachChunk(b, list.body + 4, list.body + list.size, [&](const Chunk& c) {
    if (IsList(b, c, "rec ")) return ReadFrames(b, c, stream, depth + 1, v);
    if (b.is(c.id, uncompressed) || b.is(c.id, compressed)) v.frames.push_back({c.body, c.size});
    return true;
  });
}

qsizetype Stride(const AviVideo& v) { return (qsizetype(v.width) * v.bitCount + 31) / 32 * 4; }

// The picture must fit what the frames hold: every uncompressed frame holds a whole picture, and the
// RLE8 frames together can fill it.
bool SizesFitFrames(const AviVideo& v) {
  qsizetype total = 0;
  for (const auto& f : v.frames) {
    total += f.size;
    if (!v.rle8 && f.size && f.size < Stride(v) * v.height) return false;
  }
  if (total == 0) return false;
  return !v.rle8 || int64_t(v.width) * v.height <= kRlePixelsPerByte * total;
}

QRgb PaletteColour(const AviVideo& v, uint8_t index) {
  return index < v.palette.size() ? v.palette[index] : qRgb(0, 0, 0);
}

bool DecodeRle8(const AviVideo& v, const Bytes& b, qsizetype at, qsizetype end, QImage& canvas) {
  int64_t x = 0, y = 0;  // y counts rows from the bottom
  auto put = [&](int64_t px, uint8_t index) {
    if (px < v.width && y < v.height) reinterpret_cast<QRgb*>(canvas.scanLine(int(v.height - 1 - y)))[px] = PaletteColour(v, index);
  };
  while (at < end) {
    if (end - at < 2) return false;
    uint8_t count = b.uint8(at), value = b.uint8(at + 1);
    at += 2;
    if (count) {  // a run of one colour
      for (int i = 0; i < count; ++i) put(x + i, value);
      x += count;
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      return true;
    } else if (value == 2) {  // move right and up
      if (end - at < 2) return false;
      x += b.uint8(at);
      y += b.uint8(at + 1);
      at += 2;
    } else {  // `value` pixels given one by one, padded to an even count
      if (end - at < value) return false;
      for (int i = 0; i < value; ++i) put(x + i, b.uint8(at + i));
      x += value;
      at += std::min<qsizetype>(value + (value & 1), end - at);
    }
    if (y >= v.height) return true;
  }
  return true;
}

void DecodeUncompressed(const AviVideo& v, const Bytes& b, qsizetype at, QImage& canvas) {
  qsizetype stride = Stride(v);
  int bytesPerPixel = v.bitCount / 8;
  for (int row = 0; row < v.height; ++row) {
    qsizetype src = at + stride * (v.topDown ? row : v.height - 1 - row);
    auto* out = reinterpret_cast<QRgb*>(canvas.scanLine(row));
    for (int x = 0; x < v.width; ++x) {
      qsizetype p = src + qsizetype(x) * bytesPerPixel;
      out[x] = bytesPerPixel == 1 ? PaletteColour(v, b.uint8(p)) : qRgb(b.uint8(p + 2), b.uint8(p + 1), b.uint8(p));
    }
  }
}

}  // namespace

std::optional<AviVideo> ReadAvi(QByteArray data) {
  AviVideo v;
  v.data = std::move(data);
  Bytes b(v.data);
  if (b.size() < 12 || !b.is(0, "RIFF") || !b.is(8, "AVI ")) return std::nullopt;
  qsizetype riffSize = b.u32(4);
  if (riffSize < 4 || riffSize > b.size() - 8) return std::nullopt;
  StreamFormat stream;
  Chunk movi;
  bool whole = ForEachChunk(b, 12, 8 + riffSize, [&](const Chunk& c) {
    if (IsList(b, c, "hdrl")) return ReadHeaders(b, c, v, stream);
    if (IsList(b, c, "movi") && !movi.size) movi = c;
    return true;
  });
  if (!whole || stream.index < 0 || stream.index > 99 || !movi.size) return std::nullopt;
  if (!ReadFormat(b, stream.format, v)) return std::nullopt;
  if (!ReadFrames(b, movi, stream.index, 1, v) || !SizesFitFrames(v)) return std::nullopt;
  if (!v.microsPerFrame && stream.rate) v.microsPerFrame = uint32_t(uint64_t(stream.scale) * 1000000 / stream.rate);
  return v;
}

bool DecodeAviFrame(const AviVideo& v, size_t index, QImage& canvas) {
  if (index >= v.frames.size() || canvas.size() != QSize(v.width, v.height) || canvas.format() != QImage::Format_RGB32)
    return false;
  const AviVideo::Frame& f = v.frames[index];
  if (f.size == 0) return true;
  Bytes b(v.data);
  if (v.rle8) return DecodeRle8(v, b, f.offset, f.offset + f.size, canvas);
  DecodeUncompressed(v, b, f.offset, canvas);
  return true;
}
