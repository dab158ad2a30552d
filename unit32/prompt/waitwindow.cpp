/*
 * Shows a small always-on-top message window, keeping at most one alive. Its form and two labels
 * sit in file-level pointers that successive calls share. A single function opens, refreshes or
 * closes it, choosing by whether the form exists and whether both lines are empty. Opening and
 * closing also run pending events by hand, so the change can reach the screen before the caller
 * carries on.
 */
#include "unit32/prompt/waitwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/figures/fextension.h"

namespace {

HmiForm* waitForm = nullptr;
// Children of the form's client area, destroyed with it: usable only while waitForm is set.
FExtension* lines[2] = {nullptr, nullptr};

QString TranslatedWait(const std::string& utf8) { return QString::fromStdU16String(Translate(platform::utf8ToWide(utf8))); }

// Each pass handles what is pending and returns without waiting; input and timer handlers can run
// here too.
void ProcessMessages(int count) {
  for (int i = 0; i < count; ++i) QApplication::processEvents();
}

void Update(const std::string& caption, const std::string& line1, const std::string& line2) {
  waitForm->setWindowTitle(TranslatedWait(caption));
  lines[0]->SetText(platform::utf8ToWide(line1));
  lines[1]->SetText(platform::utf8ToWide(line2));
}

}  // namespace

void ShowWaitWindow(const std::string& caption, const std::string& line1, const std::string& line2) {
  bool empty = line1.empty() && line2.empty();
  if (waitForm) {
    Update(caption, line1, line2);
    if (!empty) return;
    waitForm->CloseAllowed = true;
    waitForm->hide();
    ProcessMessages(30);
    lines[0]->hide();
    lines[1]->hide();
    delete waitForm;
    waitForm = nullptr;
    return;
  }
  if (empty) return;
  waitForm = new HmiForm;
  waitForm->SetName("VOLANTE");
  // The window only tells: the keys stay with the window the user types in (a grafcet key refused by its
  // grammar leaves the grafcet the active window, and the next key acts there).
  waitForm->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus);
  waitForm->setAttribute(Qt::WA_ShowWithoutActivating);
  waitForm->DialogFlag = true;
  waitForm->CloseAllowed = false;
  QPalette palette = waitForm->Client()->palette();
  palette.setColor(QPalette::Window, ToQColor(0xC0C0C0));
  waitForm->Client()->setPalette(palette);
  int width = 0;
  for (int i = 0; i < 2; ++i) {
    lines[i] = new FExtension(waitForm->Client());
    lines[i]->SetKind(KindText);
    lines[i]->SetForeColor(clBlack);
    lines[i]->move(20, i == 0 ? 12 : 25);
  }
  Update(caption, line1, line2);
  for (FExtension* line : lines) width = std::max(width, line->width());
  waitForm->resize(width + 40, 80);
  waitForm->setFixedSize(waitForm->size());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = waitForm->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    waitForm->move(frame.topLeft());
  }
  waitForm->show();
  ProcessMessages(25);
}
