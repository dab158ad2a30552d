#include "ide/main/quitsignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "ide/main/mainform.h"
#include "platform/process.h"
#include "platform/shm.h"
#include "unit32/engine/hmiform.h"
#include "unit32/project/editorstate.h"
#include "unit32/prompt/prompt.h"

namespace {

// What the UI thread may take, once the run-time it started is gone, to end the program.
constexpr auto QuitLimit = std::chrono::seconds(10);
constexpr int ModalResultCancel = 2;

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const int saved = errno;
  char byte = 1;
  (void)!write(signalPipe[1], &byte, 1);
  errno = saved;
}

// The run-time this environment started does not outlive it: it is stopped at once, for as long as it
// works at its close. Should the UI thread then not end the program within QuitLimit (a window or a
// handler holds it), this thread ends it, its shared memory given up first.
void StartWatchdog() {
  const pid_t own = StartedRuntimePid();
  const unsigned long long start = platform::processStartTime(own);
  std::thread([own, start] {
    if (own > 0 && platform::processStartTime(own) == start) platform::stopProcess(own);
    std::this_thread::sleep_for(QuitLimit);
    platform::SharedBlock::releaseAllForExit();
    _exit(0);
  }).detach();
}

}  // namespace

void EndSession() {
  if (PromptsEnded()) return;
  EndPrompts();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<HmiForm*>(w); form && form->isVisible() && form->isModal())
      form->ModalResult = ModalResultCancel;
  SaveForSessionEnd();
  PendingQuitRequest = true;
}

bool WatchQuitSignals() {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (!PromptsEnded()) StartWatchdog();
    EndSession();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // SIGHUP: the terminal closed or the user logged out, a session's end like SIGTERM.
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    if (sigaction(signal, &action, nullptr) != 0) return false;
  return true;
}
