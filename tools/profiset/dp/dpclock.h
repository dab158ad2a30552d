#pragma once
// The time base of the DP master: a millisecond count, a hook for every turn of a wait loop, and the
// pause between start-up tries (where Profiset processes its window events). Tests put a virtual
// clock here.
#include <cstdint>

class DpClock {
 public:
  virtual ~DpClock() = default;
  virtual uint32_t Now() = 0;
  virtual void Poll() {}
  virtual void Pause(uint32_t ms) = 0;
};

// The monotonic clock; Pause sleeps.
class SystemDpClock : public DpClock {
 public:
  uint32_t Now() override;
  void Pause(uint32_t ms) override;
};
