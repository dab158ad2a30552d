/*
 * Makes the current object act as a switch whose state lives in PressedLook; the caller's flag is
 * only a copy of it.
 */
#include "unit32/engine/objecttoggle.h"

#include "unit32/engine/engine.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/figures/fbase.h"

void ToggleCurrentObject(bool& state, int16_t keyCode) {
  HmiObject* object = CurrentObject;
  if (!object || !object->Widget()->isEnabled()) return;
  bool keyed = keyCode == LatchedInput.keyCode;
  if (object->Kind == KindButton) {
    if (auto* figure = dynamic_cast<FBase*>(object)) figure->SetLatching(true);
    else object->Latching = true;
    if (keyed) {
      object->PressedLook = !object->PressedLook;
      object->Widget()->update();
    }
    state = object->PressedLook;
    return;
  }
  bool pressed = object->PressLatch;
  // The latch is cleared before the test, so a click counts once, and a click together with the
  // key inverts once, not twice.
  object->PressLatch = false;
  if (pressed || keyed) {
    object->PressedLook = !object->PressedLook;
    object->Widget()->update();
    state = object->PressedLook;
  }
}
