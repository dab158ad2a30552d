/*
 * Turns states that form code polls into one-time reports: a property on the widget remembers that
 * the object held the focus, and a map remembers the text each string variable last showed.
 */
#include "unit32/bonus/formwatch.h"

#include <QVariant>
#include <QWidget>
#include <map>

#include "unit32/engine/engine.h"
#include "unit32/engine/hmiobject.h"

namespace {

// The mark lives on the object's widget, so it goes with the object.
constexpr const char* FocusMark = "kplcFocusMark";

// Keyed by address, so a variable has to stay in place between calls.
std::map<const std::string*, std::string> seenTexts;

}  // namespace

bool TakeFocusLost() {
  if (!CurrentObject) return false;
  QWidget* w = CurrentObject->Widget();
  if (CurrentObject->Focused) {
    w->setProperty(FocusMark, true);
    return false;
  }
  if (!w->property(FocusMark).toBool()) return false;
  w->setProperty(FocusMark, QVariant());
  return true;
}

bool StringChanged(const std::string& variable) {
  auto [seen, first] = seenTexts.try_emplace(&variable, variable);
  if (first) return true;
  if (seen->second == variable) return false;
  seen->second = variable;
  return true;
}
