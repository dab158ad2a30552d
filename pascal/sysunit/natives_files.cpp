// Text files and file operations. A handle is the address of a text-file record of this unit; a
// handle the unit did not hand out, and a failed read or write, end the program's call with an I/O
// error. File names are Windows-1252 texts, written the way users write paths.
#include <mutex>
#include <sys/stat.h>
#include <unordered_set>

#include "pascal/machine/unitcall.h"
#include "pascal/sysunit/natives.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/files/gestfile.h"

namespace {

struct PlcTextFile {
  TextFile file;
};

std::mutex filesLock;
std::unordered_set<uint32_t>& openFiles() {
  static std::unordered_set<uint32_t> files;
  return files;
}

PlcTextFile* find(uint32_t handle) {
  std::lock_guard<std::mutex> g(filesLock);
  return openFiles().count(handle) ? reinterpret_cast<PlcTextFile*>(uintptr_t(handle)) : nullptr;
}

std::string path(CPStr name) { return platform::ansiToUtf8(ShortView(name)); }

uint32_t openText(CPStr fileName, bool append) {
  auto* f = new PlcTextFile;
  if (append)
    AppendTextFile(f->file, path(fileName));
  else
    OpenTextFile(f->file, path(fileName));
  uint32_t handle = uint32_t(reinterpret_cast<uintptr_t>(f));
  std::lock_guard<std::mutex> g(filesLock);
  openFiles().insert(handle);
  return handle;
}

enum class Io { Ok, NotOpen, Failed };

Io readLine(uint32_t handle, PStr str, int32_t maxLength) {
  PlcTextFile* f = find(handle);
  if (!f) return Io::NotOpen;
  std::string line;
  if (!f->file.readLine(line)) {
    if (!f->file.eof()) return Io::Failed;
    line.clear();  // reading at the end gives an empty line
  }
  SetShort(str, line, maxLength < 0 ? 0 : size_t(maxLength));
  return Io::Ok;
}

Io writeLine(uint32_t handle, CPStr str) {
  PlcTextFile* f = find(handle);
  if (!f) return Io::NotOpen;
  return f->file.writeLine(ShortView(str)) ? Io::Ok : Io::Failed;
}

// Raised from the native's own frame, after every object above has gone.
void raiseIo(Io io, const char* failedText) {
  if (io == Io::NotOpen) RaiseRunError("I/O error 103");
  if (io == Io::Failed) RaiseRunError(failedText);
}

}  // namespace

void sys_FILETEXTOPEN(UnitVar<uint32_t> handle, CPStr fileName) { handle.set(openText(fileName, false)); }

void sys_FILETEXTAPPEND(UnitVar<uint32_t> handle, CPStr fileName) { handle.set(openText(fileName, true)); }

void sys_FILETEXTCLOSE(UnitVar<uint32_t> handle) {
  PlcTextFile* f = find(handle.get());
  if (!f) RaiseRunError("I/O error 103");
  {
    std::lock_guard<std::mutex> g(filesLock);
    openFiles().erase(handle.get());
  }
  CloseTextFile(f->file);
  delete f;
  handle.set(0);
}

void sys_READLN(UnitVar<uint32_t> handle, PStr str, int32_t maxLength) {
  raiseIo(readLine(handle.get(), str, maxLength), "I/O error 100");
}

void sys_WRITELN(UnitVar<uint32_t> handle, CPStr str) { raiseIo(writeLine(handle.get(), str), "I/O error 101"); }

bool sys_EOF(UnitVar<uint32_t> handle) {
  PlcTextFile* f = find(handle.get());
  if (!f) RaiseRunError("I/O error 103");
  if (!f->file.isOpenForReading()) RaiseRunError("I/O error 104");  // a file open for writing has no end to test
  return f->file.eof();
}

bool sys_FILEDELETE(CPStr fileName) { return DeleteFiles(path(fileName)); }

bool sys_FILEEXISTS(CPStr fileName) {
  struct stat st{};
  return stat(platform::resolvePath(path(fileName)).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool sys_FILERENAME(CPStr oldName, CPStr newName) { return RenameFiles(path(oldName), path(newName)); }

bool sys_FILECOPY(CPStr source, CPStr destination) { return CopyFiles(path(source), path(destination)); }

bool sys_FILECONCAT(CPStr source, CPStr destination) { return AppendFile(path(source), path(destination)); }

bool sys_EXTRACTRES(CPStr resourceName, CPStr destination) {
  return ExtractArchivedFile(path(resourceName), platform::resolvePath(path(destination)));
}
