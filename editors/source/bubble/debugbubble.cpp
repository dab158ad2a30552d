#include "editors/source/bubble/debugbubble.h"

#include <QEvent>
#include <QObject>

#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/engine/skin.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "AIDEBP";
constexpr int16_t KeyEscape = 27;
constexpr int LastTick = 70;  // the bubble closes when its counter passes this

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
int ticks = 0;  // 100 ms ticks of the current showing

// Every showing starts its count at 0, however the bubble was shown.
class ShowWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ticks = 0;
    return false;
  }
};

void Close() {
  HmiForm* saved = CurrentForm;
  CurrentForm = form;
  CloseCurrentForm();
  CurrentForm = saved;
}

// Bmp1: Escape closes.
void PictureHandler() {
  if (LatchedInput.keyCode != KeyEscape) return;
  LatchedInput.keyCode = 0;
  Close();
}

// Rectang1, the close box: a click closes; the counter runs out.
void CloseBoxHandler() {
  if (ObjectClicked()) {
    Close();
    return;
  }
  ticks += Tick100;
  if (ticks > LastTick) Close();
}

}  // namespace

bool InitDebugBubble() {
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  BindObjectEvent(objects, handlers, form, "Bmp1", PictureHandler, EventAlways);
  BindObjectEvent(objects, handlers, form, "Rectang1", CloseBoxHandler, EventAlways);
  form->installEventFilter(new ShowWatch(form));
  // The bubble never takes the activation (the window manager gives it to a window shown the usual way,
  // some time after the showing): the keys F7, F8, F9 and Escape stay with the editor that stopped.
  form->setAttribute(Qt::WA_ShowWithoutActivating);
  form->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  ApplySkin(form, "Bulle");
  return true;
}

void FreeDebugBubble() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  ticks = 0;
}

HmiForm* DebugBubbleForm() { return form; }
