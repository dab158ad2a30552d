/*
 * Reads and changes whichever object the shared CurrentObject points to, so the caller must select
 * one first. Most functions go straight to its fields or its Qt widget, and those for figures
 * alone first cast it to FBase. Setters of an edge work out a whole new rectangle and pass it
 * through one helper that keeps sizes from going negative. Stepping along a group and replacing a
 * figure by a button leave another object current, while pressing one member of a group restores
 * the selection at the end.
 */
#include "unit32/runvisu/objectapi.h"

#include <QWidget>

#include "unit32/controls/tvxpbutton.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/component.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/transfer.h"
#include "unit32/figures/fbase.h"

namespace {

FBase* CurrentFigure() { return dynamic_cast<FBase*>(CurrentObject); }

// An edge moved past its opposite gives size 0, not a negative one: left 100 on an object at 50
// with width 30 computes -20, so it ends at 100 with width 0.
void SetGeometry(const QRect& bounds) {
  CurrentObject->Widget()->setGeometry(bounds.x(), bounds.y(), std::max(0, bounds.width()), std::max(0, bounds.height()));
}

// The member pointer picks the direction. At the end of the chain the current object stays
// selected, so a caller can loop until false.
bool SelectInChain(HmiObject* HmiObject::*link) {
  if (!CurrentObject || !(CurrentObject->*link)) return false;
  CurrentObject = CurrentObject->*link;
  return true;
}

}  // namespace

std::string GetObjectName() { return CurrentObject ? CurrentObject->Name() : std::string(); }

uint8_t GetObjectKind() { return CurrentObject ? CurrentObject->Kind : 0; }

Component* GetRunObject() { return CurrentObject ? CurrentObject->RunObject.get() : nullptr; }

QWidget* GetObjectHandle() {
  return CurrentObject && CurrentObject->IsWindowed() ? CurrentObject->Widget() : nullptr;
}

bool SelectNextInGroup() { return SelectInChain(&HmiObject::GroupNext); }

bool SelectPreviousInGroup() { return SelectInChain(&HmiObject::GroupPrevious); }

void FreeContainerObjects(HmiObject* container) {
  if (!container) return;
  // The child list is fetched anew for each pass, so the second holds no pointer to a figure
  // deleted in the first. Children that are not HMI objects are left alone.
  for (bool windowed : {false, true}) {
    const QObjectList children = container->ChildArea()->children();  // a copy: deleting changes the list
    for (QObject* child : children)
      if (HmiObject* h = AsHmi(child); h && h->IsWindowed() == windowed) delete h->Widget();
  }
}

// A form shown again has a first pass again: a button already replaced stays as it is.
TVXPButton* ReplaceByXPButton() {
  HmiObject* old = CurrentObject;
  if (!old || !CurrentForm) return nullptr;
  if (auto* replaced = dynamic_cast<TVXPButton*>(old)) return replaced;
  auto* figure = dynamic_cast<FBase*>(old);
  std::u16string text = figure ? figure->GetSourceText() : std::u16string();
  auto* button = new TVXPButton(CurrentForm->Client());
  FreeContainerObjects(old);
  TransferObjectAttributes(old, button);
  // The new parent comes before the geometry, which is relative to it. Changing the parent also
  // hides a widget, so visibility is set explicitly further down.
  button->setParent(old->Widget()->parentWidget());
  button->setGeometry(old->Widget()->geometry());
  button->SetForeColor(old->ForeColor);
  button->SetBackColor(old->BackColor);
  button->SourceCaption = text;
  button->setText(QString::fromStdU16String(TranslateMain(text)));
  // Asks whether the old object would show once its parent does; isVisible would give false for
  // everything on a form not yet shown.
  button->setVisible(old->Widget()->isVisibleTo(old->Widget()->parentWidget()));
  // Everything needed from the old object has been copied by now. CurrentObject still points to
  // it, so it must move to the button before anything else uses it.
  delete old->Widget();
  CurrentObject = button;
  button->setEnabled(true);
  return button;
}

int GetObjectLeft() { return CurrentObject ? CurrentObject->Widget()->x() : 0; }
int GetObjectTop() { return CurrentObject ? CurrentObject->Widget()->y() : 0; }
// One past the last pixel, unlike QRect::right(): x 10 and width 20 give 30, and setting the right
// edge to 30 gives width 20 again.
int GetObjectRight() { return CurrentObject ? CurrentObject->Widget()->x() + CurrentObject->Widget()->width() : 0; }
int GetObjectBottom() { return CurrentObject ? CurrentObject->Widget()->y() + CurrentObject->Widget()->height() : 0; }

void SetObjectLeft(int x) {
  if (!CurrentObject || x == GetObjectLeft()) return;
  QRect g = CurrentObject->Widget()->geometry();
  // With x 10 and width 20, a new left of 15 gives width 20 + 10 - 15 = 15, so the right edge
  // stays at 30.
  SetGeometry(QRect(x, g.y(), g.width() + g.x() - x, g.height()));
}

void SetObjectTop(int y) {
  if (!CurrentObject || y == GetObjectTop()) return;
  QRect g = CurrentObject->Widget()->geometry();
  SetGeometry(QRect(g.x(), y, g.width(), g.height() + g.y() - y));
}

void SetObjectRight(int x) {
  if (!CurrentObject) return;
  QRect g = CurrentObject->Widget()->geometry();
  SetGeometry(QRect(g.x(), g.y(), x - g.x(), g.height()));
}

void SetObjectBottom(int y) {
  if (!CurrentObject) return;
  QRect g = CurrentObject->Widget()->geometry();
  SetGeometry(QRect(g.x(), g.y(), g.width(), y - g.y()));
}

void SetObjectForeColor(uint32_t colour) {
  if (CurrentObject) CurrentObject->SetForeColor(colour);
}

uint32_t GetObjectForeColor() { return CurrentObject ? CurrentObject->ForeColor : 0; }

void SetObjectBackColor(uint32_t colour) {
  if (!CurrentObject) return;
  CurrentObject->SetBackColor(colour);
  switch (CurrentObject->Kind) {
    case KindLine: case KindPolyLine: case KindText: case KindValue:
      CurrentObject->SetForeColor(colour);
      break;
    default:
      break;
  }
}

uint32_t GetObjectBackColor() { return CurrentObject ? CurrentObject->BackColor : 0; }

int GetObjectStyle() { return CurrentFigure() ? CurrentFigure()->StyleByte : 0; }

// True also when there is no current object.
bool IsObjectFilled() { return CurrentFigure() ? CurrentFigure()->Filled : true; }

uint8_t GetObjectFlags() { return CurrentObject ? uint8_t(CurrentObject->Flags) : 0; }

void SetObjectFlags(uint8_t flags) {
  if (CurrentObject) CurrentObject->Flags = flags;
}

bool SetObjectHint(const std::u16string& text) {
  if (!CurrentObject) return false;
  // Only the first non-empty text is kept here; later calls change just the tooltip.
  if (CurrentObject->UntranslatedHint.empty()) CurrentObject->UntranslatedHint = text;
  QString hint = QString::fromStdU16String(Translate(text));
  QWidget* w = CurrentObject->Widget();
  // Compares translated texts, so the same source text counts as a change once its translation
  // differs.
  if (hint == w->toolTip()) return false;
  w->setToolTip(hint);
  return true;
}

void HideObject() {
  if (CurrentObject) CurrentObject->Widget()->setVisible(false);
}

void ShowObject() {
  if (!CurrentObject) return;
  QWidget* w = CurrentObject->Widget();
  // Tests the object's own hidden state: one inside a parent not yet shown may be invisible
  // without being hidden, and needs nothing here.
  if (!w->isHidden()) return;
  HmiForm* form = FormOf(w);
  // On another page the request is dropped, not remembered: an object of page 2 stays hidden while
  // page 1 is current.
  if (CurrentObject->Page == 0 || (form && CurrentObject->Page == form->CurrentPage)) w->setVisible(true);
}

bool IsObjectVisible() { return CurrentObject && !CurrentObject->Widget()->isHidden(); }

bool ObjectHasFocus() { return CurrentObject && CurrentObject->Focused; }

void SetObjectPressed(bool pressed) {
  if (!CurrentObject || CurrentObject->PressedLook == pressed) return;
  CurrentObject->PressedLook = pressed;
  if (auto* button = dynamic_cast<TVXPButton*>(CurrentObject)) button->setDown(pressed);
  if (CurrentObject->Widget()->isVisible()) CurrentObject->Widget()->update();
}

bool IsObjectPressed() { return CurrentObject && CurrentObject->PressedLook; }

void PressAloneInGroup() {
  HmiObject* pressed = CurrentObject;
  if (!pressed) return;
  HmiObject* first = pressed;
  while (first->GroupPrevious) first = first->GroupPrevious;
  // SetObjectPressed acts on the current object, so each member is selected in turn. With B
  // current in A, B, C, the walk starts at A and leaves only B pressed; an object without a group
  // is simply pressed. The chain must end in null, or the loop would not stop.
  for (HmiObject* o = first; o; o = o->GroupNext) {
    CurrentObject = o;
    SetObjectPressed(o == pressed);
  }
  CurrentObject = pressed;
}

void SetObjectLevel(int32_t percent, uint32_t colour) {
  if (FBase* figure = CurrentFigure()) figure->SetLevel(percent, colour);
}
