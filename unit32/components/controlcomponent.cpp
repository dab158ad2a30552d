/*
 * Defers building a control until there is a current object, then swaps it in for the host. The
 * old widget is deleted last, once its parent, stacking and visibility have been read.
 */
#include "unit32/components/controlcomponent.h"

#include <QWidget>
#include <charconv>

#include "unit32/engine/engine.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/transfer.h"

void ControlComponent::BuildWhenPending() {
  if (!ControlPending || !CurrentObject) return;
  // Cleared before the build, so a nested call during BuildControl returns at once.
  ControlPending = 0;
  BuildControl(CurrentObject);
}

void ReplaceHost(HmiObject* host, HmiObject* control) {
  QWidget* old = host->Widget();
  QWidget* w = control->Widget();
  TransferObjectAttributes(host, control);
  if (w->parentWidget() != old->parentWidget()) w->setParent(old->parentWidget());
  w->stackUnder(old);
  w->setVisible(!old->isHidden());
  delete old;
  CurrentObject = control;
}

int32_t PropertyInteger(const std::string& text, int32_t fallback) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return fallback;
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data() + start, end, value);
  // The number must reach the end of the text: " 12" gives 12, "12x" the fallback.
  return error == std::errc() && at == end ? value : fallback;
}
