#pragma once
// What the status window shows of the run-time: the program table (period, name and state of each
// program unit; library units apart), the last load error and the run-time project folder. The thread
// that changes them (the command thread) takes a copy after each change; the window, on its own thread,
// picks up the latest copy when it is told that one is waiting. The copy never waits for the window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ProgramRow {
  int32_t period = 0;  // ms between calls
  std::string name;
  bool stopped = false;
};

struct StatusView {
  std::vector<ProgramRow> programs;    // program units, in table order
  std::vector<std::string> libraries;  // library units, in table order
  std::string loadError;
  std::string projectFolder;
  bool withoutRealTime = false;  // the tick was refused real-time priority
  std::string heldUnit;          // the unit whose cycle call holds the scan, as LSCANHELD says
};

// The status as it is now; read on the thread that changes the program table.
StatusView CurrentStatus();

// Called, on the refreshing thread, when a new status waits and none was waiting before; it must only
// hand the news on (for example post it to the window's thread). nullptr: nobody is told.
void SetStatusNotifier(void (*notify)());
// Keeps a copy of the current status for the window and tells the notifier. Called after every change
// of the engine, the program table, the load error or the project folder. It never waits for the
// window's thread: while that one takes the last status, the copy is kept on the next RetryStatusWindow.
void RefreshStatusWindow();
// Hands on a refresh that could not be kept at once; nothing when none waits. Called on every turn of
// the refreshing thread.
void RetryStatusWindow();
// The status kept by the last refresh, once: nothing when none waits.
std::optional<StatusView> TakeStatusView();
