/*
 * Lets plain functions see widget events before the widgets do. One event filter on the
 * application calls the registered hooks in the order they were added until one returns true,
 * which keeps the event from the widget. Window size limits build on this: they are stored per
 * window, applied at once, and applied again by a hook when the window is shown or changes state.
 */
#include "unit32/bonus/windowhooks.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"

namespace {

class HookChain : public QObject {
 public:
  std::vector<HookProc> hooks;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (hooks.empty() || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    HmiForm* previous = CurrentForm;
    if (HmiForm* form = FormOf(widget)) CurrentForm = form;
    bool consumed = false;
    // size() is read again on each turn because a hook may change the chain while it runs.
    for (size_t i = 0; i < hooks.size() && !consumed; ++i) consumed = hooks[i](widget, event);
    CurrentForm = previous;
    return consumed;
  }
};

HookChain* chain() {
  // The application owns the chain; the QPointer turns null with it, and a later application gets
  // a new, empty chain.
  static QPointer<HookChain> c;
  if (!c && qApp) {
    c = new HookChain;
    c->setParent(qApp);
    qApp->installEventFilter(c);
  }
  return c;
}

struct SizeLimits {
  QPointer<QWidget> window;
  int minWidth, minHeight, maxWidth, maxHeight;
};

std::vector<SizeLimits> sizeLimits;

void ApplyLimits(const SizeLimits& l) {
  QSize screen = l.window->screen() ? l.window->screen()->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  l.window->setMinimumSize(l.minWidth, l.minHeight);
  // Each maximum of 0 or less is replaced on its own: 640 and 0 limit the width to 640 and the
  // height to the screen.
  l.window->setMaximumSize(l.maxWidth > 0 ? l.maxWidth : screen.width(), l.maxHeight > 0 ? l.maxHeight : screen.height());
}

// Applies a window's limits whenever it is shown or changes state; lets every event go on.
bool SizeLimitHook(QWidget* widget, QEvent* event) {
  if (event->type() != QEvent::Show && event->type() != QEvent::WindowStateChange) return false;
  for (const SizeLimits& l : sizeLimits)
    if (l.window == widget) ApplyLimits(l);
  return false;
}

}  // namespace

void AddHookProc(HookProc hook) {
  HookChain* c = chain();
  if (c && hook && std::find(c->hooks.begin(), c->hooks.end(), hook) == c->hooks.end()) c->hooks.push_back(hook);
}

void RemoveHookProc(HookProc hook) {
  if (HookChain* c = chain()) c->hooks.erase(std::remove(c->hooks.begin(), c->hooks.end(), hook), c->hooks.end());
}

void SetWindowSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) {
  if (!CurrentForm) return;
  // Windows deleted since the last call have null pointers and are dropped.
  sizeLimits.erase(std::remove_if(sizeLimits.begin(), sizeLimits.end(), [](const SizeLimits& l) { return !l.window; }),
                   sizeLimits.end());
  auto it = std::find_if(sizeLimits.begin(), sizeLimits.end(), [](const SizeLimits& l) { return l.window == CurrentForm; });
  SizeLimits limits{CurrentForm, minWidth, minHeight, maxWidth, maxHeight};
  if (it != sizeLimits.end())
    *it = limits;
  else
    sizeLimits.push_back(limits);
  // The window may be on screen already, with no Show event to come.
  ApplyLimits(limits);
  AddHookProc(SizeLimitHook);
}
