#include "unit32/engine/windowgroup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "unit32/engine/hmiform.h"

namespace {

constexpr const char* AboveGroup = "kplcAboveGroup";
int boxesUp = 0;

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

void SetTransientFor(xcb_connection_t* connection, QWidget* window, xcb_window_t owner) {
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                      XCB_ATOM_WINDOW, 32, 1, &owner);
}

// Every shown window kept above the group made transient for owner, or for the group where owner is 0.
void TieSeparateWindows(xcb_window_t owner) {
  xcb_connection_t* connection = Connection();
  HmiForm* main = HmiForm::ToolkitMainForm();
  if (!connection || !main || !main->windowHandle()) return;
  if (!owner) owner = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (KeptAboveGroup(window) && window->isVisible() && window->windowHandle()) SetTransientFor(connection, window, owner);
  xcb_flush(connection);
}

}  // namespace

void KeepAboveGroup(QWidget* window) {
  window->setProperty(AboveGroup, true);
  xcb_connection_t* connection = Connection();
  if (!connection || !window->windowHandle() || boxesUp > 0) return;
  // Transient for the root window: by the window managers' convention, transient for the window group
  // (the toolkit writes the owner's window here each time the window shows).
  SetTransientFor(connection, window, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root);
  xcb_flush(connection);
}

bool KeptAboveGroup(const QWidget* window) { return window->property(AboveGroup).toBool(); }

void ShowAboveGroup(QWidget* window) {
  window->show();
  KeepAboveGroup(window);
  window->raise();
}

BoxAboveGroup::BoxAboveGroup() {
  if (boxesUp++ == 0 && HmiForm::ToolkitMainForm()) TieSeparateWindows(xcb_window_t(HmiForm::ToolkitMainForm()->winId()));
}

BoxAboveGroup::~BoxAboveGroup() {
  if (--boxesUp == 0) TieSeparateWindows(0);
}
