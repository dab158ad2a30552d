#pragma once
// Windows metafiles (.Wmf) read by libwmf, whose SVG output Qt draws: a vector picture that can be
// stretched over any rectangle, transparent where the metafile draws nothing.
#include <QByteArray>

// The SVG picture of a metafile (placeable or not); empty when the bytes are no metafile libwmf plays.
// The picture's frame is the placeable header's rectangle, else what the metafile draws.
QByteArray MetafileToSvg(const QByteArray& metafile);
