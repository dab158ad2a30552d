#include "ide/main/quitsignals.h"

#include <chrono>

#include "ide/main/mainform.h"
#include "platform/process.h"
#include "unit32/project/editorstate.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/sessionend.h"

namespace {

// What the UI thread may take, once the run-time it started is gone, to end the program.
constexpr auto QuitLimit = std::chrono::seconds(10);

// The run-time this environment started does not outlive it: it is stopped at once, for as long as it
// works at its close.
void StopOwnRuntimeThenWatch() {
  const pid_t own = StartedRuntimePid();
  const unsigned long long start = platform::processStartTime(own);
  EndProgramWithin(QuitLimit, [own, start] {
    if (own > 0 && platform::processStartTime(own) == start) platform::stopProcess(own);
  });
}

}  // namespace

void EndSession() {
  if (KeepWorkAtSessionEnd()) PendingQuitRequest = true;
}

bool WatchQuitSignals() {
  return WatchSessionEnd([] {
    if (!PromptsEnded()) StopOwnRuntimeThenWatch();
    EndSession();
  });
}
