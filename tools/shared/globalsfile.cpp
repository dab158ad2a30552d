#include "tools/shared/globalsfile.h"

#include <algorithm>

#include "unit32/files/textlines.h"

GlobalsText ParseGlobals(const std::string& content) {
  const std::vector<std::string> lines = SplitLines(content);
  GlobalsText text;
  size_t i = 3;
  for (; i < lines.size() && lines[i] != "BEGIN"; ++i)
    if (i + 1 < lines.size()) text.Declarations.push_back(lines[i]);
  for (++i; i < lines.size() && lines[i] != "END."; ++i) text.Initialisation.push_back(lines[i]);
  return text;
}

GlobalsErrorPlace PlaceGlobalsError(int fileLine, const GlobalsText& written) {
  const int n = int(written.Declarations.size()), m = int(written.Initialisation.size());
  GlobalsErrorPlace place;
  place.Initialisation = fileLine > n + 4;
  const int line = place.Initialisation ? fileLine - (n + 4) : fileLine - 3;
  place.Line = std::clamp(line, 1, std::max(1, place.Initialisation ? m : n));
  return place;
}
