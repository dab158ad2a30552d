#pragma once
// The lock that every writer of the project's global-variable unit holds across its read, compile and
// write of MVarglob.pas and MVarglob.KPU, so that writers in several programs (two Kalbench, the
// fieldbus tools) take turns and none works on a file another is changing. It is a flock on the
// hidden file ".MVarglob.lock" of the project folder, which exists only while a writer holds it: the
// holder removes it before letting go, and a writer whose lock was taken on a file already removed
// lets go and locks the file the name holds now. Nested holders in one program share it. A folder
// where the file cannot be made is written without it (the writes then fail there too).
class GlobalsWriteLock {
 public:
  GlobalsWriteLock();
  ~GlobalsWriteLock();
  GlobalsWriteLock(const GlobalsWriteLock&) = delete;
  GlobalsWriteLock& operator=(const GlobalsWriteLock&) = delete;
};
