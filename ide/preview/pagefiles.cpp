/*
 * Finds page images by scanning a folder's file names, and decodes one at a scale set on the
 * reader before the read, so the full-size picture need not be built first.
 */
#include "ide/preview/pagefiles.h"

#include <QDir>
#include <QImageReader>
#include <cmath>

int CountPageFiles(const QString& folder, const QString& prefix) {
  int count = 0;
  for (const QString& name : QDir(folder).entryList(QDir::Files))
    if (name.startsWith(prefix, Qt::CaseInsensitive)) ++count;
  return count;
}

QString PageFile(const QString& folder, const QString& prefix, int page) {
  const QString wanted = prefix + QString::number(page) + ".jpg";
  for (const QString& name : QDir(folder).entryList(QDir::Files))
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return folder + "/" + name;
  return {};
}

double DecodeStep(int zoomPercent) {
  for (double step : {0.125, 0.25, 0.5})
    if (zoomPercent <= step * 100) return step;
  return 1;
}

QImage DecodePage(const QString& path, int zoomPercent) {
  QImageReader reader(path);
  const QSize size = reader.size();
  const double step = DecodeStep(zoomPercent);
  // Rounding up keeps a small side from becoming 0: at step 0.125 a width of 81 gives 11, and a
  // width of 3 gives 1.
  if (size.isValid() && step < 1)
    reader.setScaledSize(QSize(int(std::ceil(size.width() * step)), int(std::ceil(size.height() * step))));
  return reader.read();
}
