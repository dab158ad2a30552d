#pragma once
// Starting i386 programs on any x86-64 Linux host: natively where the kernel runs 32-bit code,
// under qemu-i386 where it refuses them ("Exec format error"), or always under qemu-i386 when the
// environment variable KPLC_QEMU is set to 1.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Set to 1 in the environment of a program started under qemu-i386, which then knows it is emulated
// (0 says it is not); without it the i386 run-time finds out by itself.
inline constexpr const char* UnderQemuVariable = "KPLC_UNDER_QEMU";

// The argument vector that starts program with args: {program, args...} or
// {"qemu-i386", "-L", "/", "-E", "KPLC_UNDER_QEMU=1", program, args...}.
std::vector<std::string> launchVector32(const std::string& program, const std::vector<std::string>& args,
                                        bool underQemu);

// True when KPLC_QEMU=1 asks for emulation even where native 32-bit execution works.
bool qemuForced();

// One way of starting an argument vector (exec, spawn): returns 0 or an errno value. underQemu tells
// that argv[0] is the emulator, found through PATH; otherwise argv[0] is the program's own path.
using Start32 = std::function<int(const std::vector<std::string>& argv, bool underQemu)>;

// Starts program with args through start: natively unless qemuForced(), then under qemu-i386 when the
// native start fails with ENOEXEC. Returns the result of the last start.
int launch32(const std::string& program, const std::vector<std::string>& args, const Start32& start);

// Replaces the calling process with the i386 program; returns only on failure (errno set).
void exec32(const std::string& program, const std::vector<std::string>& args);

}  // namespace platform
