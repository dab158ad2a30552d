/*
 * Keeps one tray icon and turns its clicks into events for the main form. The icon's signal posts
 * a TrayEvent, the application-wide hook chain hands it to TrayHook, and that shows the form or
 * sends it a context menu event. Icon and hook come and go together, so repeated calls add neither
 * a second icon nor a second hook.
 */
#include "unit32/bonus/trayicon.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QStyle>

#include "unit32/bonus/windowhooks.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"

namespace {

constexpr int TipLength = 63;

QSystemTrayIcon* icon = nullptr;

void ShowMainForm(HmiForm* form) {
  form->show();
  form->raise();
  form->activateWindow();
}

void OpenPopupMenu(HmiForm* form) {
  QPoint at = QCursor::pos();
  QContextMenuEvent menu(QContextMenuEvent::Mouse, form->mapFromGlobal(at), at);
  // Saved and put back, so a pass that already ran a single form keeps its setting.
  bool single = SingleFormPass;
  SingleFormPass = true;
  QApplication::sendEvent(form, &menu);
  SingleFormPass = single;
}

bool TrayHook(QWidget*, QEvent* event) {
  if (event->type() != TrayEventType) return false;
  HmiForm* form = HmiForm::ToolkitMainForm();
  if (form) {
    auto reason = static_cast<TrayEvent*>(event)->Reason;
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
      ShowMainForm(form);
    else if (reason == QSystemTrayIcon::Context)
      OpenPopupMenu(form);
  }
  // Consumed even when there is no main form or the click is of another kind.
  return true;
}

QIcon MainFormIcon() {
  HmiForm* form = HmiForm::ToolkitMainForm();
  QIcon i = form ? form->windowIcon() : QIcon();
  if (i.isNull()) i = QApplication::windowIcon();
  if (i.isNull()) i = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
  return i;
}

}  // namespace

void SetTrayIcon(const std::string& tip, bool show) {
  if (!show) {
    if (!icon) return;
    delete icon;
    icon = nullptr;
    RemoveHookProc(TrayHook);
    return;
  }
  QString text = QString::fromStdString(TranslateUtf8(tip)).left(TipLength);
  if (!icon) {
    icon = new QSystemTrayIcon(MainFormIcon(), qApp);
    QObject::connect(icon, &QSystemTrayIcon::activated, [](QSystemTrayIcon::ActivationReason reason) {
      // Posting hands the event over to Qt, which deletes it after delivery.
      if (HmiForm* form = HmiForm::ToolkitMainForm()) QApplication::postEvent(form, new TrayEvent(reason));
    });
    AddHookProc(TrayHook);
  }
  icon->setToolTip(text);
  icon->show();
}

QSystemTrayIcon* TrayIcon() { return icon; }

bool TrayIconAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }
