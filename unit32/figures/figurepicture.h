#pragma once
// The picture of a Bmp figure: found by the base name of its text among the picture formats, each on
// disk or in the program's archive, and drawn by its mode.
#include <QImage>
#include <memory>
#include <string>

class QPainter;
class QSvgRenderer;

struct FigurePicture {
  enum Format { None, Bitmap, Metafile, Jpeg, Png };
  Format format = None;
  QImage image;                            // bitmaps, JPEG and PNG; null when the file could not be read
  std::shared_ptr<QSvgRenderer> metafile;  // a metafile's drawing; null when it could not be read
};

// The first of base.Bmp, base.Wmf, base.JPG and base.PNG that exists, each looked for first on disk
// and then in the program's archive, base being the name up to the first dot of its file-name part.
// When none exists: a JPEG picture held stays; otherwise the program's bitmap resource of that base
// name, or an empty bitmap.
FigurePicture FindFigurePicture(const std::string& name, const FigurePicture& held);

// Draws the picture into the client rectangle. Bitmaps: mode 1 stretches, 0 and 2 copy at natural size,
// another mode is the raster operation of the copy; transparent takes the bottom-left pixel's colour
// out. Metafiles are stretched; JPEG pictures are stretched in mode 1, else at natural size; PNG
// pictures are at natural size.
void DrawFigurePicture(QPainter& painter, const FigurePicture& picture, const QRect& client, int32_t mode,
                       bool transparent);
// Whether the figure takes the picture's size: PNG always, JPEG unless stretched.
bool TakesPictureSize(const FigurePicture& picture, int32_t mode);
