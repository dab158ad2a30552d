#pragma once
// The run-time's side of the debugger: it listens on the debug channel (platform/debugchannel.h) and
// serves one debugger at a time from a thread of its own. A thread of unit code that traps (a
// breakpoint byte, a trap-flag step) or makes an access violation is reported as a stop and held in its
// signal handler until the debugger lets it go on, with the registers the debugger left in its
// context. Memory is read and written for the debugger through a pipe, so that a bad address answers
// EFAULT; writes go only to the code and the data of loaded units (anything else answers EFAULT, reads
// may go anywhere readable); the original of every byte written is kept, and all of them are written back when the
// channel closes (the debugger quits, ends or detaches), which also lets a held thread go on. Records
// in a block that the loader frees are dropped.
//
// Without a debugger a trap in unit code ends that program's call like a fault.

// Starts the channel's thread; false with the reason on stderr when the socket cannot be made (the
// run-time then runs without it).
bool StartDebugStub();

// Removes the channel's socket from its folder as the run-time ends.
void EndDebugStub();
