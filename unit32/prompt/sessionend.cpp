/*
 * Carries a termination signal from its handler to the UI thread through a pipe, where a socket
 * notifier runs the callback. KeepWorkAtSessionEnd and EndProgramWithin are the steps such a
 * callback can use: one keeps the work, the other bounds the time left.
 */
#include "unit32/prompt/sessionend.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "platform/shm.h"
#include "unit32/engine/hmiform.h"
#include "unit32/project/editorstate.h"
#include "unit32/prompt/prompt.h"

namespace {

constexpr int ModalResultCancel = 2;

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  char byte = 1;
  (void)!write(signalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool WatchSessionEnd(std::function<void()> onSignal) {
  // The pipe is made once and kept. Non-blocking ends let the handler return on a full pipe and
  // the drain loop stop on an empty one.
  if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  static QPointer<QSocketNotifier> notifier;  // one watch: a second call replaces what runs
  delete notifier.data();
  notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
    char bytes[16];
    // Empties the pipe first, so signals that piled up give one call: 20 bytes are read as 16,
    // then 4.
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    onSignal();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    if (sigaction(signal, &action, nullptr) != 0) return false;
  return true;
}

bool KeepWorkAtSessionEnd() {
  if (PromptsEnded()) return false;
  EndPrompts();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<HmiForm*>(w); form && form->isVisible() && form->isModal())
      form->ModalResult = ModalResultCancel;
  SaveForSessionEnd();
  return true;
}

void EndProgramWithin(std::chrono::seconds limit, std::function<void()> first) {
  std::thread([limit, first = std::move(first)] {
    if (first) first();
    std::this_thread::sleep_for(limit);
    platform::SharedBlock::releaseAllForExit();
    // Skips exit handlers and static destructors, which could clash with the UI thread still
    // running.
    _exit(0);
  }).detach();
}
