// Linked into every program of the sanitized i386 build: the leak check is off there. It stops all
// threads through ptrace, which qemu-i386 does not emulate, so under it every program would hang at its
// exit; and a program run by a qemu-i386 that does not pass the launcher's variable cannot tell cheaply
// that it is emulated. Address and undefined-behaviour checks stay on.
extern "C" int __lsan_is_turned_off() { return 1; }
