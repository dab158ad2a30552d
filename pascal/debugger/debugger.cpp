/*
 * Keeps the state shared by the user-interface thread and the event thread, owns the current
 * attachment, and carries memory requests over its channel. stateLock guards the connection and
 * the installed hooks; hooks are copied under it and called after it is released. Requests take
 * their own shared pointer to the connection, so the object outlives a detach that happens
 * meanwhile. Attaching fills the state before the event thread starts, and EndAttachment clears it
 * when that thread is done.
 */
#include "pascal/debugger/debugger.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "pascal/debugger/session.h"

using namespace platform;

std::atomic<uint32_t> DebuggeeProcessId{0};
std::atomic<bool> Debugging{false};
ManualEvent ResumeEvent;
std::atomic<bool> TraceMode{false}, StepOverMode{false}, RunMode{false};
std::atomic<bool> Stopped{false};
std::atomic<uint32_t> StoppedEsp{0}, StoppedEbp{0};
std::atomic<uint32_t> StopFrameBase{0};
std::atomic<bool> StopFrameBuilt{true};
// Not atomic: the event thread fills it before setting Stopped, so a reader should see Stopped
// true first.
uint32_t Registers[RegisterCount];
std::atomic<bool> HexDisplay{false};
std::atomic<uint8_t> StepOverByte{BreakpointOpcode};
std::atomic<uint32_t> StepOverAddress{0};

void ManualEvent::Set() {
  std::lock_guard g(lock_);
  set_ = true;
  changed_.notify_all();
}

void ManualEvent::Reset() {
  std::lock_guard g(lock_);
  set_ = false;
}

void ManualEvent::Wait() {
  std::unique_lock g(lock_);
  // The predicate makes a Set that came before the wait count, and sends spurious wake-ups back to
  // waiting.
  changed_.wait(g, [&] { return set_; });
}

bool ManualEvent::IsSet() {
  std::lock_guard g(lock_);
  return set_;
}

namespace {

// Guards the four variables below. It isn't recursive, so a hook called while it is held would
// deadlock on calling SetBreakCallback or CurrentConnection.
std::mutex stateLock;
std::shared_ptr<DebugConnection> connection;
BreakCallbackFn breakCallback;
UiHandOff uiHandOff;
DebugMessageBox messageBox;

void OnUiThread(const std::function<void()>& work) {
  UiHandOff handOff;
  {
    std::lock_guard g(stateLock);
    handOff = uiHandOff;
  }
  if (handOff)
    handOff(work);
  else
    work();
}

[[noreturn]] void Fail(uint32_t error, const char* what) {
  throw std::system_error(int(error), std::generic_category(), what);
}

}  // namespace

std::shared_ptr<DebugConnection> CurrentConnection() {
  std::lock_guard g(stateLock);
  return connection;
}

void EndAttachment(const std::shared_ptr<DebugConnection>& c) {
  // Closed before stateLock is taken, because the onClosed handler installed by AttachDebugger
  // takes the same lock.
  c->Close();
  std::lock_guard g(stateLock);
  // A connection that has already been replaced must not clear the flags of the newer attachment.
  if (connection != c) return;
  connection.reset();
  Stopped = false;
  Debugging = false;
}

BreakCallbackFn SetBreakCallback(BreakCallbackFn callback) {
  std::lock_guard g(stateLock);
  // After the swap the parameter holds the previous callback, which a new editor keeps so it can
  // pass on addresses that aren't its own.
  std::swap(breakCallback, callback);
  return callback;
}

bool HasBreakCallback() {
  std::lock_guard g(stateLock);
  return bool(breakCallback);
}

bool AskBreakCallback(uint32_t address, uint8_t& savedByte, bool& keepBreakpoint, bool& inUnit, bool show) {
  // Cleared first so that callers read false when there is no callback. savedByte is left alone in
  // that case and means something only when the answer is true.
  keepBreakpoint = false;
  inUnit = false;
  BreakCallbackFn callback;
  {
    std::lock_guard g(stateLock);
    callback = breakCallback;
  }
  if (!callback) return false;
  bool line = false;
  // The lambda writes to locals of this call, so the hand-off must not return before the work has
  // run.
  OnUiThread([&] { line = callback(address, savedByte, keepBreakpoint, inUnit, show); });
  return line;
}

void SetUiHandOff(UiHandOff handOff) {
  std::lock_guard g(stateLock);
  uiHandOff = std::move(handOff);
}

void SetDebugMessageBox(DebugMessageBox box) {
  std::lock_guard g(stateLock);
  messageBox = std::move(box);
}

void ShowDebugMessage(const std::string& caption, const std::string& text) {
  DebugMessageBox box;
  {
    std::lock_guard g(stateLock);
    box = messageBox;
  }
  if (box) OnUiThread([&] { box(caption, text); });
}

uint32_t FindRuntimeProcess() {
  DebugConnection c;
  std::string error;
  // Unlike AttachDebugger, this ignores hello.busy: a run-time held by another debugger still
  // yields its process id.
  return c.Open(error) ? c.hello.pid : 0;
}

bool AttachDebugger() {
  if (CurrentConnection()) return false;
  auto c = std::make_shared<DebugConnection>();
  // A run-time gone while a thread is held (killed, or quit) ends the hold as DetachDebugger does: the
  // event thread finds the channel closed and ends the attachment. A channel no longer current (its
  // attachment ended, another began) releases nothing.
  c->onClosed = [closed = c.get()] {
    std::lock_guard g(stateLock);
    if (connection.get() == closed) ResumeEvent.Set();
  };
  std::string error;
  if (!c->Open(error) || c->hello.busy) return false;
  {
    std::lock_guard g(stateLock);
    // Opening runs outside the lock, so another attach may have finished since the check at the
    // top; the first to get here wins.
    if (connection) return false;
    connection = c;
    DebuggeeProcessId = c->hello.pid;
    // Drops a step-over left pending by an earlier attachment, whose address means nothing in this
    // run-time.
    StepOverByte = BreakpointOpcode;
    Stopped = false;
    Debugging = true;
  }
  // Started last, so the first stop already finds the connection current. The thread's own shared
  // pointer keeps the channel object alive until DebugLoop returns.
  std::thread(DebugLoop, c).detach();
  return true;
}

void DetachDebugger() {
  // Closing comes before the event is set: a thread woken first could go on as if the user had
  // resumed. HandleBreak resets the event and then tests for a closed channel, so a stop arriving
  // just now isn't held either.
  if (auto c = CurrentConnection()) c->Close();
  ResumeEvent.Set();  // a stop waiting for the user ends
}

// Reading the old byte and writing the new one are two separate requests. oldByte is filled before
// the write, so it holds the original even when the write then throws.
void PokeByte(uint32_t address, uint8_t value, uint8_t* oldByte) {
  auto c = CurrentConnection();
  if (!c) Fail(ENOTCONN, "write to the run-time");
  if (oldByte) {
    DebugRange range{address, 1};
    std::vector<uint8_t> reply;
    if (!c->Request(DmReadMemory, &range, sizeof range, DmMemory, reply)) Fail(ENOTCONN, "read of the run-time");
    uint32_t error;
    std::memcpy(&error, reply.data(), 4);
    // The reply is a 4-byte error code followed by the data, so one byte read makes 5 in all.
    if (error || reply.size() != 5) Fail(error ? error : EIO, "read of the run-time");
    *oldByte = reply[4];
  }
  uint8_t request[5];
  // Four address bytes, then the value, packed by hand so that no structure padding gets into the
  // message.
  std::memcpy(request, &address, 4);
  request[4] = value;
  std::vector<uint8_t> reply;
  if (!c->Request(DmWriteMemory, request, sizeof request, DmResult, reply)) Fail(ENOTCONN, "write to the run-time");
  DebugResult result;
  std::memcpy(&result, reply.data(), sizeof result);
  if (result.error) Fail(result.error, "write to the run-time");
}

uint8_t SetBreakpoint(uint32_t address) {
  uint8_t old = 0;
  PokeByte(address, BreakpointOpcode, &old);
  return old;
}

void ClearBreakpoint(uint32_t address, uint8_t savedByte) { PokeByte(address, savedByte); }

bool ReadDebuggeeMemory(uint64_t& cursor, uint32_t size, void* buffer) {
  DebugRange range{uint32_t(cursor), size};
  // Moves even when the read fails, so a formatter reading on stays in step with the layout.
  cursor += size;
  auto c = CurrentConnection();
  std::vector<uint8_t> reply;
  // Success is judged by length: the 4-byte error code plus exactly the bytes asked for. A reply
  // of any other length leaves buffer untouched.
  if (!c || size > MaxDebugTransfer || !c->Request(DmReadMemory, &range, sizeof range, DmMemory, reply) ||
      reply.size() != 4 + size)
    return false;
  std::memcpy(buffer, reply.data() + 4, size);
  return true;
}

void ReadOwnMemory(uint64_t& cursor, uint32_t size, void* buffer) {
  // Nothing checks the address, so cursor must point at size readable bytes of this process.
  std::memcpy(buffer, reinterpret_cast<const void*>(uintptr_t(cursor)), size);
  cursor += size;
}

// The address the run-time answers for a name (DmDataAddress, DmBuiltinAddress); 0 when none.
static uint32_t AddressOfName(uint8_t request, const std::string& name) {
  auto c = CurrentConnection();
  std::vector<uint8_t> reply;
  if (!c || name.empty() || name.size() > 255 ||
      !c->Request(request, name.data(), uint32_t(name.size()), DmResult, reply))
    return 0;
  DebugResult result;
  std::memcpy(&result, reply.data(), sizeof result);
  return result.error ? 0 : result.value;
}

uint32_t UnitDataAddress(const std::string& unitName) { return AddressOfName(DmDataAddress, unitName); }

uint32_t RuntimeBuiltinAddress(const std::string& name) { return AddressOfName(DmBuiltinAddress, name); }
