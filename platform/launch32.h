#pragma once
// Starting i386 programs on any x86-64 Linux host: natively where the kernel runs 32-bit code,
// under qemu-i386 where it refuses them ("Exec format error"), or always under qemu-i386 when the
// environment variable KPLC_QEMU is set to 1.
#include <string>
#include <vector>

namespace platform {

// The argument vector that starts program with args: {program, args...} or
// {"qemu-i386", "-L", "/", program, args...}.
std::vector<std::string> launchVector32(const std::string& program, const std::vector<std::string>& args,
                                        bool underQemu);

// True when KPLC_QEMU=1 asks for emulation even where native 32-bit execution works.
bool qemuForced();

// Replaces the calling process with the i386 program; returns only on failure (errno set).
void exec32(const std::string& program, const std::vector<std::string>& args);

}  // namespace platform
