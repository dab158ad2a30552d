/*
 * Plays a metafile through libwmf's SVG device into a memory stream and returns the text.
 * MetafileToSvg opens the buffer, scans it for its extent, lets PlaceableFrame replace that extent
 * when a header gives one, then plays the records into the frame. The stream and its text belong
 * to the API object, so both are released before it is destroyed.
 */
#include "unit32/figures/metafile.h"

#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;

int16_t Int16At(const QByteArray& bytes, int at) {
  return int16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

// The placeable header's frame in points, where libwmf places the metafile's window origin at 0, 0.
bool PlaceableFrame(const QByteArray& bytes, wmfD_Rect& frame) {
  if (bytes.size() < 22) return false;
  uint32_t key;
  std::memcpy(&key, bytes.constData(), 4);
  const int inch = uint16_t(Int16At(bytes, 14));
  if (key != PlaceableKey || inch == 0) return false;
  const float points = 72.0f / float(inch);
  frame.TL = {0, 0};
  // With 96 units to the inch, a frame 200 units wide and 100 high becomes 150 by 75 points.
  frame.BR = {float(Int16At(bytes, 10) - Int16At(bytes, 6)) * points, float(Int16At(bytes, 12) - Int16At(bytes, 8)) * points};
  return frame.BR.x > 0 && frame.BR.y > 0;
}

}  // namespace

QByteArray MetafileToSvg(const QByteArray& metafile) {
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  wmfAPI* api = nullptr;
  // Records it does not know are skipped; nothing is written to the standard error.
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
    if (api) wmf_api_destroy(api);
    return {};
  }
  QByteArray svg;
  QByteArray input = metafile;  // libwmf reads from a buffer it may not own
  wmfD_Rect frame;
  if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(input.data()), long(input.size())) == wmf_E_None &&
      wmf_scan(api, 0, &frame) == wmf_E_None) {
    // Without a placeable key and a nonzero inch, the extent found by the scan stands.
    PlaceableFrame(metafile, frame);
    unsigned int width = 0, height = 0;
    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->out = wmf_stream_create(api, nullptr);
    device->bbox = frame;
    wmf_display_size(api, &width, &height, 96, 96);
    device->width = width ? width : 1;
    device->height = height ? height : 1;
    device->flags |= WMF_SVG_INLINE_IMAGES;
    const bool played = wmf_play(api, 0, &frame) == wmf_E_None;
    char* text = nullptr;
    unsigned long length = 0;
    // Destroying the memory stream hands over its buffer, so the text is freed below even when
    // playing failed.
    wmf_stream_destroy(api, device->out, &text, &length);
    if (played && text) svg = QByteArray(text, qsizetype(length));
    if (text) wmf_free(api, text);
  }
  wmf_api_destroy(api);
  return svg;
}
