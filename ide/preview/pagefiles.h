#pragma once
// The page images of a preview in the Prints folder, <prefix><n>.jpg from 1, found without regard to
// case (the ladder's code pages are APLAD<n>.jpg after its APLad<n>.jpg), and decoded at a zoom through
// the JPEG decoder's own steps.
#include <QImage>
#include <QString>

// The files of the folder whose name begins with prefix, in any case.
int CountPageFiles(const QString& folder, const QString& prefix);
// The path of page n, in any case; empty when there is none.
QString PageFile(const QString& folder, const QString& prefix, int page);
// The decoder's scale for a zoom in percent: the smallest of 1/8, 1/4, 1/2 and 1 that reaches it.
double DecodeStep(int zoomPercent);
// The picture decoded at that step; a null image when it cannot be read.
QImage DecodePage(const QString& path, int zoomPercent);
