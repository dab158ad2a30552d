#pragma once
// The time base of the DP master: a millisecond count, the tick whose changes time the waits for
// an answer (a frame's first byte may take three tick changes, each further byte two), a hook for
// every turn of a wait loop, and the pause between start-up tries (where Profiset processes its window
// events). Tests put a virtual clock here.
#include <cstdint>

class DpClock {
 public:
  virtual ~DpClock() = default;
  virtual uint32_t Now() = 0;
  virtual uint32_t TickMs() const { return 10; }
  virtual void Poll() {}
  virtual void Pause(uint32_t ms) = 0;
};

// The monotonic clock; Pause sleeps.
class SystemDpClock : public DpClock {
 public:
  uint32_t Now() override;
  void Pause(uint32_t ms) override;
};
