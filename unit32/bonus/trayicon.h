#pragma once
// The program's one notification-area (tray) icon. Its clicks reach the program as TrayEvents posted
// to the main form, which the tray hook of the window-hook chain consumes: a left click shows the main
// form again; a right click opens the main form's popup (context) menu at the cursor, with the main
// form's task running alone for it (SingleFormPass). While the icon is hidden its hook is out of the
// chain.
#include <QEvent>
#include <QSystemTrayIcon>
#include <string>

inline constexpr QEvent::Type TrayEventType = QEvent::Type(QEvent::User + 100);

class TrayEvent : public QEvent {
 public:
  explicit TrayEvent(QSystemTrayIcon::ActivationReason reason) : QEvent(TrayEventType), Reason(reason) {}
  const QSystemTrayIcon::ActivationReason Reason;
};

// show: shows the icon with the tip (UTF-8; translated when translation is on, cut to 63 characters)
// and the main form's icon; an icon shown already only changes its tip. hide: removes the icon.
void SetTrayIcon(const std::string& tip, bool show);
// The icon while it is shown, nullptr otherwise.
QSystemTrayIcon* TrayIcon();
// True when the desktop shows tray icons; without one a program must offer another way back to a
// window it hid.
bool TrayIconAvailable();
