#pragma once
// The floating-point state of the code a signal interrupted, for the handlers that let that code go
// on under qemu-i386 (7.2). The emulator writes the interrupted x87 state into the frame's legacy
// (FSAVE) area, an FSAVE that also resets the x87 unit, and only then fills the FXSAVE/XSAVE area
// after it: that area holds the reset x87 state (an empty stack, the default control word) beside
// the right SSE state. Its rt_sigreturn reloads that area, so the interrupted code would go on with
// its x87 stack cleared, and the handler itself runs on the reset unit. The kernel fills both areas
// from the interrupted state: natively none of this is needed.
#include <ucontext.h>

// Copies the x87 state of the frame's legacy area into its FXSAVE area, which the return from the
// handler reloads.
void KeepInterruptedFpuState(ucontext_t* uc);

// Loads the frame's floating-point state (x87 and SSE, after KeepInterruptedFpuState) into the
// processor, for a handler that lets the interrupted code go on without returning.
void LoadInterruptedFpuState(const ucontext_t* uc);
