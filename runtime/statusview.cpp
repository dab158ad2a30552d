#include "runtime/statusview.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "pascal/link/linkvars.h"
#include "pascal/loader/loader.h"
#include "platform/codepage.h"
#include "runtime/startup.h"
#include "unit32/timer/raptimer.h"

namespace {

std::mutex guard;
std::optional<StatusView> waiting;
std::atomic<void (*)()> notifier{nullptr};
bool due = false;  // a refresh not handed to the window yet (refreshing thread only)

}  // namespace

StatusView CurrentStatus() {
  StatusView view;
  for (const TProgRun* p : ProgramTable()) {
    if (p->IsLibrary)
      view.libraries.push_back(p->Name);
    else
      view.programs.push_back({p->Period.load(), p->Name, p->State == 1});
  }
  view.loadError = LoadErrorNamingRefusals();
  view.projectFolder = RuntimeProjectFolder;
  view.withoutRealTime = TimerRealTimeRefused();
  view.heldUnit = platform::ansiToUtf8(LinkText(LSCANHELD));
  return view;
}

void SetStatusNotifier(void (*notify)()) { notifier = notify; }

void RefreshStatusWindow() {
  due = true;
  RetryStatusWindow();
}

// The refreshing thread never waits for the window's: a unit looping on the same processor may keep the
// window's thread from running while it takes the last status, the guard held, and the command thread
// would answer the environment late. A status that finds the guard taken goes on the next try.
void RetryStatusWindow() {
  if (!due) return;
  StatusView view = CurrentStatus();
  bool news;
  {
    std::unique_lock g(guard, std::try_to_lock);
    if (!g) return;
    due = false;
    news = !waiting.has_value();
    waiting = std::move(view);
  }
  if (auto notify = notifier.load(); news && notify) notify();
}

std::optional<StatusView> TakeStatusView() {
  std::lock_guard g(guard);
  return std::exchange(waiting, std::nullopt);
}
