/*
 * Chooses the picture for a base name, decodes it by its format and paints it into a rectangle.
 * FindFigurePicture walks kCandidates in order, stops at the first file present and passes it to
 * ReadPicture, which fills either the image or the shared SVG renderer. When no candidate is
 * present, a held JPEG or a program resource is used instead. DrawFigurePicture and
 * TakesPictureSize then branch on the stored format, so a result carries its format even when its
 * data could not be decoded.
 */
#include "unit32/figures/figurepicture.h"

#include <QPainter>
#include <QSvgRenderer>
#include <iterator>
#include <sys/stat.h>

#include "platform/paths.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/engine/resources.h"
#include "unit32/engine/transparentcolour.h"
#include "unit32/figures/metafile.h"

namespace {

struct Candidate {
  const char* extension;
  FigurePicture::Format format;
  const char* reader;  // Qt's image format
};

// Table order is search order: with both valve.JPG and valve.PNG present, the JPEG is taken.
// Moving a row changes which picture a figure shows.
constexpr Candidate kCandidates[] = {
    {".Bmp", FigurePicture::Bitmap, "BMP"},
    {".Wmf", FigurePicture::Metafile, nullptr},  // read by libwmf
    {".JPG", FigurePicture::Jpeg, "JPG"},
    {".PNG", FigurePicture::Png, "PNG"},
};

bool DiskFileExists(const std::string& name) {
  struct stat st;
  return stat(platform::resolvePath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

QByteArray ReadArchivedFile(const std::string& file) {
  std::unique_ptr<std::istream> in = OpenArchivedFile(file);
  if (!in) return {};
  std::string data(std::istreambuf_iterator<char>(*in), {});
  return QByteArray(data.data(), qsizetype(data.size()));
}

FigurePicture ReadPicture(const std::string& file, const Candidate& c) {
  FigurePicture picture{c.format, {}, nullptr};
  const QByteArray data = ReadArchivedFile(file);
  if (c.format == FigurePicture::Metafile) {
    auto drawing = std::make_shared<QSvgRenderer>(MetafileToSvg(data));
    // A renderer that could not load the SVG is dropped, leaving metafile null, which
    // DrawFigurePicture tests before rendering.
    if (drawing->isValid()) picture.metafile = std::move(drawing);
  } else {
    picture.image.loadFromData(data, c.reader);
  }
  return picture;
}

// Raster operations of a bitmap copy, by their code.
QPainter::CompositionMode RasterOperation(int32_t mode) {
  switch (uint32_t(mode)) {
    case 0x00EE0086: return QPainter::RasterOp_SourceOrDestination;      // SRCPAINT
    case 0x008800C6: return QPainter::RasterOp_SourceAndDestination;     // SRCAND
    case 0x00660046: return QPainter::RasterOp_SourceXorDestination;     // SRCINVERT
    case 0x00440328: return QPainter::RasterOp_SourceAndNotDestination;  // SRCERASE
    case 0x00330008: return QPainter::RasterOp_NotSource;                // NOTSRCCOPY
    case 0x001100A6: return QPainter::RasterOp_NotSourceAndNotDestination;  // NOTSRCERASE
    case 0x00BB0226: return QPainter::RasterOp_NotSourceOrDestination;   // MERGEPAINT
    case 0x00550009: return QPainter::RasterOp_NotDestination;           // DSTINVERT
    default: return QPainter::CompositionMode_SourceOver;                // SRCCOPY and the rest
  }
}

}  // namespace

FigurePicture FindFigurePicture(const std::string& name, const FigurePicture& held) {
  size_t filePart = name.find_last_of("\\/:");
  // Seeking the dot from here keeps dots in folder names out: "d:\a.b\valve.old.x" has its file
  // part at 7 and gives the base "d:\a.b\valve".
  filePart = filePart == std::string::npos ? 0 : filePart + 1;
  std::string base = name.substr(0, name.find('.', filePart));
  for (const Candidate& c : kCandidates) {
    std::string file = base + c.extension;
    if (!DiskFileExists(file) && !IsArchivedFile(file)) continue;
    // The first file present ends the search even when it cannot be decoded: an unreadable .Wmf
    // hides a good .PNG.
    return ReadPicture(file, c);
  }
  if (held.format == FigurePicture::Jpeg) return held;
  FigurePicture bitmap{FigurePicture::Bitmap, {}, nullptr};
  // base is at least filePart long, since the dot is sought from there, so substr cannot throw.
  if (auto resource = ProgramResource("bitmaps", base.substr(filePart))) bitmap.image.loadFromData(*resource);
  return bitmap;
}

void DrawFigurePicture(QPainter& p, const FigurePicture& picture, const QRect& client, int32_t mode,
                       bool transparent) {
  if (picture.format == FigurePicture::Metafile) {
    if (picture.metafile) picture.metafile->render(&p, QRectF(client));
    return;
  }
  const QImage& image = picture.image;
  if (image.isNull()) return;
  switch (picture.format) {
    case FigurePicture::Bitmap: {
      QImage shown = transparent ? WithoutCornerColour(image) : image;
      if (mode == 1) {
        p.drawImage(client, shown);
      } else if (mode == 0 || mode == 2) {
        p.drawImage(client.topLeft(), shown);
      } else {
        p.setCompositionMode(RasterOperation(mode));
        p.drawImage(client.topLeft(), shown);
        // The painter belongs to the caller, so the default mode is put back for what is drawn
        // next.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      }
      break;
    }
    case FigurePicture::Jpeg:
      if (mode == 1) p.drawImage(client, image);
      else p.drawImage(client.topLeft(), image);
      break;
    case FigurePicture::Png:
      p.drawImage(client.topLeft(), image);
      break;
    case FigurePicture::Metafile:
    case FigurePicture::None:
      break;
  }
}

bool TakesPictureSize(const FigurePicture& picture, int32_t mode) {
  // A metafile leaves image null, so it ends here and the figure keeps its own size.
  if (picture.image.isNull()) return false;
  return picture.format == FigurePicture::Png || (picture.format == FigurePicture::Jpeg && mode != 1);
}
