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

}  // namespace

StatusView CurrentStatus() {
  StatusView view;
  for (const TProgRun* p : ProgramTable()) {
    if (p->IsLibrary)
      view.libraries.push_back(p->Name);
    else
      view.programs.push_back({p->Period.load(), p->Name, p->State == 1});
  }
  view.loadError = LastLoadError;
  view.projectFolder = RuntimeProjectFolder;
  view.withoutRealTime = TimerRealTimeRefused();
  view.heldUnit = platform::ansiToUtf8(LinkText(LSCANHELD));
  return view;
}

void SetStatusNotifier(void (*notify)()) { notifier = notify; }

void RefreshStatusWindow() {
  StatusView view = CurrentStatus();
  bool news;
  {
    std::lock_guard g(guard);
    news = !waiting.has_value();
    waiting = std::move(view);
  }
  if (auto notify = notifier.load(); news && notify) notify();
}

std::optional<StatusView> TakeStatusView() {
  std::lock_guard g(guard);
  return std::exchange(waiting, std::nullopt);
}
