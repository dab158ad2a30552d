#include "platform/serialspeed.h"

#include <asm/termbits.h>
#include <errno.h>
#include <sys/ioctl.h>

namespace platform {

int setOddSerialSpeed(int fd, uint32_t baud) {
  struct termios2 t;
  if (ioctl(fd, TCGETS2, &t) != 0) return errno;
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = baud;
  t.c_ospeed = baud;
  if (ioctl(fd, TCSETS2, &t) != 0) return errno;
  // A driver that cannot run the speed keeps another one: that is a refusal too.
  if (ioctl(fd, TCGETS2, &t) != 0) return errno;
  return t.c_ospeed == baud ? 0 : EINVAL;
}

}  // namespace platform
