#include "editors/grafcet/grafhost.h"

#include <algorithm>

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"

// Without a window: an estimate of Arial at 96 dots per inch (an average advance a little over half
// the em; one point is 4/3 pixels).
int GrafcetHost::TextWidth(const std::string& ansiText, int pointSize) const {
  return static_cast<int>(ansiText.size()) * pointSize * 4 * 6 / 30;
}

int GrafcetHost::TextHeight(const std::string& ansiText, int pointSize) const {
  return std::max(1, pointSize * 4 * 115 / 300 + 1);
}

void ShowCompileError(GrafcetHost& host, const std::string& caption, const std::string& text) {
  std::string shown = platform::wideToUtf8(TranslateAlways(platform::utf8ToWide(caption)));
  bool saved = TranslationOn;
  TranslationOn = false;
  host.ShowInformation(shown, text);
  TranslationOn = saved;
}
