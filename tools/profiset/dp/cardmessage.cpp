/*
 * Fills a message's placeholders by handing text and values to FillPieces.
 */
#include "tools/profiset/dp/cardmessage.h"

#include "unit32/dictionary/traduit.h"

std::string FillMessage(const std::string& text, const std::vector<std::string>& values) {
  return FillPieces(text, values);
}
