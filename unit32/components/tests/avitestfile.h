/*
 * Builds a complete AVI file in memory from a plain description, so that a test can vary one field
 * or damage one part. MakeAvi turns an AviLayout into the header chunks and a movi list with one
 * chunk per frame, while RiffChunk and RiffList add the ids, sizes and padding. The fields are not
 * checked against each other, so contradictory files can be made on purpose.
 */
#pragma once
// AVI files made by the tests: one video stream, its frames as given.
#include <QByteArray>
#include <QRgb>
#include <QtEndian>
#include <vector>

struct AviLayout {
  int width = 6;
  int height = 4;
  int bitCount = 8;
  uint32_t compression = 1;  // 0 uncompressed, 1 RLE8
  std::vector<QRgb> palette;
  // Written to the header as it is, independent of the palette's real length.
  uint32_t colorsUsed = 0;
  std::vector<QByteArray> frames;
  uint32_t microsPerFrame = 20000;
  int recordDepth = 0;  // 'rec ' lists around each frame
};

inline QByteArray Le32(uint32_t v) {
  QByteArray b(4, 0);
  qToLittleEndian(v, b.data());
  return b;
}

inline QByteArray RiffChunk(const char* id, const QByteArray& body) {
  QByteArray c = QByteArray(id, 4) + Le32(uint32_t(body.size())) + body;
  // The pad byte keeps the next chunk at an even offset and is not counted in the size: a body of
  // 23 bytes says 23 and takes 24.
  if (body.size() & 1) c += '\0';
  return c;
}

inline QByteArray RiffList(const char* type, const QByteArray& body) { return RiffChunk("LIST", QByteArray(type, 4) + body); }

inline QByteArray MakeAvi(const AviLayout& s) {
  QByteArray avih = Le32(s.microsPerFrame) + QByteArray(12, 0) + Le32(uint32_t(s.frames.size())) + QByteArray(12, 0) +
                    Le32(uint32_t(s.width)) + Le32(uint32_t(s.height)) + QByteArray(16, 0);
  // Scale 1 and rate 1000000 / 20000 = 50 give 50 frames a second; the max avoids a division by
  // zero.
  QByteArray strh = QByteArray("vids") + QByteArray(s.compression ? "mrle" : "DIB ", 4) + QByteArray(12, 0) +
                    Le32(1) + Le32(1000000 / std::max<uint32_t>(s.microsPerFrame, 1)) + QByteArray(28, 0);
  QByteArray strf = Le32(40) + Le32(uint32_t(s.width)) + Le32(uint32_t(s.height)) + QByteArray("\x01\x00", 2) +
                    QByteArray(1, char(s.bitCount)) + QByteArray(1, 0) + Le32(s.compression) + QByteArray(12, 0) +
                    Le32(s.colorsUsed) + Le32(0);
  for (QRgb c : s.palette) strf += QByteArray(1, char(qBlue(c))) + char(qGreen(c)) + char(qRed(c)) + '\0';
  QByteArray movi;
  for (const QByteArray& f : s.frames) {
    QByteArray chunk = RiffChunk(s.compression ? "00dc" : "00db", f);
    for (int i = 0; i < s.recordDepth; ++i) chunk = RiffList("rec ", chunk);
    movi += chunk;
  }
  QByteArray body = QByteArray("AVI ") +
                    RiffList("hdrl", RiffChunk("avih", avih) + RiffList("strl", RiffChunk("strh", strh) + RiffChunk("strf", strf))) +
                    RiffList("movi", movi);
  return QByteArray("RIFF") + Le32(uint32_t(body.size())) + body;
}
