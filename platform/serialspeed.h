#pragma once
// Speeds that termios has no constant for (256000 ...), set through termios2. Kept apart because the
// kernel's termios2 header cannot share a file with <termios.h>.
#include <cstdint>

namespace platform {

// Sets both speeds of the open terminal fd to baud; the errno of the refusal otherwise (0 on success).
int setOddSerialSpeed(int fd, uint32_t baud);

}  // namespace platform
