/*
 * Puts a control in its host's place, deleting the host only once everything has been read from
 * it.
 */
#include "unit32/components/replacehost.h"

#include "unit32/engine/engine.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/transfer.h"

void ReplaceHost(HmiObject* host, HmiObject* control) {
  QWidget* old = host->Widget();
  QWidget* widget = control->Widget();
  TransferObjectAttributes(host, control);
  widget->setParent(old->parentWidget());
  // stackUnder works among siblings, so the parent is set first.
  widget->stackUnder(old);
  widget->setVisible(!old->isHidden());
  delete old;
  CurrentObject = control;
}
