/*
 * Puts one control in the place of another: the state is copied or moved over, then whatever
 * pointed at the old control is pointed at the new one. The old control survives, without links or
 * run-time component, for the caller to delete.
 */
#include "unit32/engine/transfer.h"

#include <QWidget>
#include <algorithm>

#include "unit32/engine/component.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiobject.h"

namespace {

// Member pointers let one function serve both chains. previous and next refer to the old control's
// own fields, so those may be cleared only at the end.
void Relink(HmiObject*& previous, HmiObject*& next, HmiObject* HmiObject::*backLink, HmiObject* HmiObject::*forwardLink,
            HmiObject* old, HmiObject* replacement) {
  replacement->*backLink = previous;
  replacement->*forwardLink = next;
  if (previous) previous->*forwardLink = replacement;
  if (next) next->*backLink = replacement;
  old->*backLink = old->*forwardLink = nullptr;
}

}  // namespace

void TransferObjectAttributes(HmiObject* old, HmiObject* n) {
  QWidget* ow = old->Widget();
  QWidget* nw = n->Widget();
  n->SetName(old->Name());
  // Renamed so that a search by name finds the replacement.
  old->SetName("Tmp");
  n->EventMode = old->EventMode;
  n->Handler = old->Handler;
  n->Align = old->Align;
  n->DesignBounds = old->DesignBounds;
  n->RunObject = std::move(old->RunObject);
  n->RunClassName = old->RunClassName;
  Relink(old->GroupPrevious, old->GroupNext, &HmiObject::GroupPrevious, &HmiObject::GroupNext, old, n);
  Relink(old->Group2Previous, old->Group2Next, &HmiObject::Group2Previous, &HmiObject::Group2Next, old, n);
  n->GroupNumber = old->GroupNumber;
  n->GroupNumber2 = old->GroupNumber2;
  nw->setFont(ow->font());
  n->FontName = old->FontName;
  n->FontStyle = old->FontStyle;
  n->Kind = old->Kind;
  n->Page = old->Page;
  n->DesignForeColor = old->DesignForeColor;
  n->DesignBackColor = old->DesignBackColor;
  n->ForeColor = old->ForeColor;
  n->BackColor = old->BackColor;
  n->Flags = old->Flags;
  n->ExtraText = old->ExtraText;
  n->ExtraText2 = old->ExtraText2;
  for (QObject* child : old->ChildArea()->children())
    if (child->isWidgetType() && AsHmi(child)) static_cast<QWidget*>(child)->setParent(n->ChildArea());
  for (TaskEntry& task : Tasks()) {
    if (!task.Objects) continue;
    auto it = std::find(task.Objects->begin(), task.Objects->end(), old);
    if (it != task.Objects->end()) {
      *it = n;
      // The search ends with the first task whose list holds the old control.
      break;
    }
  }
  ReplaceActiveObject(old, n);
}
