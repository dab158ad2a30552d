#pragma once
// Bitmap helpers: a device-independent bitmap of at most 8 bits per pixel from a .bmp file or from the
// program's bitmap of that name, a band copied out of a bitmap, and a bitmap printed stretched.
// Bitmap files are outside input: every size is checked against the file before it is used.
#include <QImage>
#include <QList>
#include <QRgb>
#include <string>

class QPainter;

// 2 for 1 bit, 16 for 4 bits, 256 for 8 bits, 0 for any other depth.
int ColorsForDepth(int bits);
// The palette of a bitmap: one entry per colour of its table (biClrUsed, else every colour of its depth),
// none for fewer than 3 colours.
QList<QRgb> DibPalette(const QList<QRgb>& colourTable, uint32_t coloursUsed, int bits);
// The bitmap of the file name (found through the path resolver), else the program's bitmap named by the
// file name's base in upper case; a null image when neither gives one. A file needs a 40-byte info
// header, 1, 4 or 8 bits per pixel, no compression, and holds every pixel row it declares.
QImage LoadBitmapImage(const std::string& name, int& width, int& height, QList<QRgb>& palette);
// The program's bitmap named by the base of the name (after its folders, up to its first ".").
QImage LoadBitmapResource(const std::string& name, int& width, int& height, QList<QRgb>& palette);
// The band of width x height at (x, y) of the source, as a bitmap of its own.
QImage CopyBitmapBand(const QImage& source, int width, int height, int x, int y);
// The whole bitmap drawn into the rectangle at (x, y) of width x height.
void PrintBitmapStretched(const QImage& bitmap, int x, int y, int width, int height, QPainter& printer);
