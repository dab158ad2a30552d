#include "unit32/engine/application.h"

#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QTranslator>

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/datetime.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/engineclock.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/programglobals.h"
#include "unit32/engine/screencursors.h"
#include "unit32/prompt/messagebox.h"

namespace {

constexpr int ModalResultCancel = 2;

void SetBit(HmiObject* h, bool press) {
  if (!h->BitVariable || h->Style == 2) return;
  uint32_t bit = uint32_t(1) << (h->BitNumber & 31);
  if (h->Latching) {
    if (press) *h->BitVariable ^= bit;
  } else if (press) {
    *h->BitVariable |= bit;
  } else {
    *h->BitVariable &= ~bit;
  }
}

void ObserveMouse(QWidget* receiver, QMouseEvent* e) {
  HmiForm* form = FormOf(receiver);
  if (!form) return;
  if (receiver == form->Client() || form->Client()->isAncestorOf(receiver)) {
    QPoint at = receiver == form->Client() ? e->position().toPoint() : receiver->mapTo(form->Client(), e->position().toPoint());
    FormMouseX = at.x();
    FormMouseY = at.y();
  }
  HmiObject* h = HmiAt(receiver);
  bool left = e->button() == Qt::LeftButton, right = e->button() == Qt::RightButton;
  // The object that holds the mouse while a button is down gets the moves and the release even outside.
  bool inside = h && h->Widget()->rect().contains(receiver->mapTo(h->Widget(), e->position().toPoint()));
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      if (left) {
        LiveInput.leftDown = true;
        if (h) h->PressLatch = true, SetBit(h, true);
      }
      if (right) LiveInput.rightDown = true;
      break;
    case QEvent::MouseButtonRelease:
      if (left) {
        LiveInput.leftUp = true;
        if (h) {
          // A release outside the object cancels its press: no click.
          if (inside) h->ReleaseLatch = true;
          else h->PressLatch = false;
          SetBit(h, false);
        }
      }
      if (right && h) LiveInput.rightUp = true;
      break;
    case QEvent::MouseMove:
      if (h) h->MouseInside = inside;
      break;
    case QEvent::MouseButtonDblClick:
      if (left) LiveInput.leftDoubleClick = true;
      break;
    default:
      break;
  }
}

void ObserveKey(QWidget* receiver, QKeyEvent* e) {
  // A window that is no form keeps its keys: an open drop-down list or menu (Enter taking an item is not
  // the form's Enter), a message, input or file box (the Enter that closes it is not its owner's), a
  // find dialog (Ctrl+S typed in it does not save the diagram it searches).
  if (!qobject_cast<HmiForm*>(receiver->window())) return;
  HmiForm* form = FormOf(receiver);
  if (e->type() == QEvent::KeyRelease && e->isAutoRepeat()) return;
  HmiObject* h = HmiAt(receiver);
  const bool pressed = e->type() == QEvent::KeyPress;
  // A key tapped within one cycle keeps its down for this cycle, with the Ctrl and Alt it was pressed
  // with and the window it was typed in, or a quick F9 or Alt+Q would never be seen.
  const bool downPending = !pressed && LiveInput.keyCode > 0;
  if (!downPending) {
    LiveInput.ctrl = e->modifiers() & Qt::ControlModifier;
    LiveInput.alt = e->modifiers() & Qt::AltModifier;
    LiveInput.keyForm = form;
  }
  if (pressed) {
    LiveInput.keyCode = int16_t(VirtualKeyOf(e->key(), e->modifiers()));
    std::string typed = platform::wideToAnsi(e->text().toStdU16String());
    if (!typed.empty()) LiveInput.keyChar = uint8_t(typed.back());
    if (e->key() == Qt::Key_Space && h) h->PressLatch = true;
  } else {
    if (downPending) LiveInput.keyUpNext = true;
    else LiveInput.keyCode = -1;
    if (e->key() == Qt::Key_Space && h) h->ReleaseLatch = true;
  }
}

// Ctrl+Tab typed in an MDI frame or its child windows: the frame's next-window key, which its form code
// acts on; the toolkit's own window switcher of the area, which goes back to the window active before,
// does not see it.
bool IsFrameWindowKey(QWidget* receiver, QKeyEvent* e) {
  auto* frame = qobject_cast<HmiForm*>(receiver->window());
  return frame && frame->MdiArea() && e->key() == Qt::Key_Tab && (e->modifiers() & Qt::ControlModifier);
}

}  // namespace

HmiApplication::HmiApplication(int& argc, char** argv) : QApplication(argc, argv) {
  RefreshDateTime();
  LoadScreenCursor(1, "1077");
  InstallFileErrorBox(FileErrorBoxStyle::Workbench);  // the configuration tools install their own style
  SetInformationBox([](const std::string& caption, const std::string& text) { ShowInformation(caption, text); });
}

bool HmiApplication::notify(QObject* receiver, QEvent* event) {
  if (receiver->isWidgetType()) {
    QWidget* w = static_cast<QWidget*>(receiver);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        ObserveMouse(w, static_cast<QMouseEvent*>(event));
        break;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        ObserveKey(w, static_cast<QKeyEvent*>(event));
        if (IsFrameWindowKey(w, static_cast<QKeyEvent*>(event))) return true;
        break;
      case QEvent::Enter:
      case QEvent::Leave:
        if (HmiObject* h = AsHmi(w)) h->MouseInside = event->type() == QEvent::Enter;
        break;
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        if (HmiObject* h = HmiAt(w)) h->Focused = event->type() == QEvent::FocusIn;
        break;
      default:
        break;
    }
  }
  return QApplication::notify(receiver, event);
}

bool IsMenuKey(const QKeyEvent* event) {
  const Qt::KeyboardModifiers held = event->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
  return held == Qt::AltModifier && !event->text().isEmpty() && event->text().at(0).isPrint();
}

void TranslateToolkit() {
  // Dictionary columns: French, English, Italian, German, Spanish, the locale's own language.
  static const char* const codes[] = {"fr", "en", "it", "de", "es"};
  static QTranslator* installed = nullptr;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  if (LanguageColumn == 2) return;
  const QString code = LanguageColumn >= 1 && LanguageColumn <= 5 ? QString(codes[LanguageColumn - 1])
                                                                  : QLocale::system().name();
  auto* translator = new QTranslator;
  if (translator->load("qtbase_" + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator)) {
    installed = translator;
  } else {
    delete translator;
  }
}

void RunApplication() {
  TranslateToolkit();
  if (!MainHMIForm) MainHMIForm = HmiForm::ToolkitMainForm();
  if (MainHMIForm) {
    MainHMIForm->show();
    // A main window shown without activating (the run-time's status window, on its way to the tray)
    // leaves the keyboard with the window that has it.
    if (!MainHMIForm->testAttribute(Qt::WA_ShowWithoutActivating)) {
      MainHMIForm->raise();
      MainHMIForm->activateWindow();
    }
  }
  ApplicationRunning = true;
  while (!ApplicationTerminated) RunGuarded(IdleStep);
}

int ShowModal(HmiForm* form) {
  HmiForm* reference = ModalLoopProcedure ? CurrentForm : qobject_cast<HmiForm*>(QApplication::activeWindow());
  if (!reference) reference = form;
  const QPointer<QWidget> keysHolder = QApplication::activeWindow();
  form->ModalResult = 0;
  Qt::WindowModality saved = form->windowModality();
  form->setWindowModality(Qt::ApplicationModal);
  form->setVisible(true);
  do {
    GetEngineClock().WaitForMessages();
    if (ApplicationTerminated) form->ModalResult = ModalResultCancel;
    if (form->ModalResult) form->close();
    RunGuarded(LatchCycleInput);
    RunGuarded(RunActiveObjects);
  } while (!form->ModalResult && reference->isVisible());
  if (form->isVisible()) form->setVisible(false);
  form->setWindowModality(saved);
  // The window that had the keyboard gets it back, as after a box: window managers that leave the
  // activation to the program would leave the keys with no window.
  if (keysHolder && keysHolder != form && keysHolder->isVisible()) keysHolder->activateWindow();
  return form->ModalResult;
}
