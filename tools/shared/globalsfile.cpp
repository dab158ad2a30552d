/*
 * Maps a line of the composed file to an editor line from the sizes of both parts.
 */
#include "tools/shared/globalsfile.h"

#include <algorithm>

GlobalsErrorPlace PlaceGlobalsError(int fileLine, const GlobalsText& written) {
  const int n = int(written.Declarations.size()), m = int(written.Initialisation.size());
  GlobalsErrorPlace place;
  place.Initialisation = fileLine > n + 4;
  const int line = place.Initialisation ? fileLine - (n + 4) : fileLine - 3;
  place.Line = std::clamp(line, 1, std::max(1, place.Initialisation ? m : n));
  return place;
}
