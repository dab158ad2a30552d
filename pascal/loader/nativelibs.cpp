// External routines of units: the DLL entries a unit declares are served by native libraries
// implemented in C++ and registered by name; nothing is loaded from the disk.
#include <map>

#include "pascal/loader/loader.h"
#include "platform/paths.h"

namespace {

// Library file name folded for comparison, without folder.
std::u16string LibraryKey(const std::string& library) {
  std::string name = library;
  size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  return platform::foldCase(name);
}

std::map<std::u16string, std::map<std::string, void*>>& libraries() {
  static std::map<std::u16string, std::map<std::string, void*>> all;
  return all;
}

}  // namespace

void RegisterNativeRoutine(const std::string& library, const std::string& routine, void* address) {
  libraries()[LibraryKey(library)][routine] = address;
}

void* ResolveExternalRoutine(const std::string& library, const std::string& routine) {
  auto lib = libraries().find(LibraryKey(library));
  if (lib == libraries().end()) {
    if (LastLoadError.empty()) LastLoadError = library + " Not Found [no native library of that name]";
    return nullptr;
  }
  auto r = lib->second.find(routine);
  if (r == lib->second.end()) {
    LastLoadError = routine + " Not Found";
    return nullptr;
  }
  return r->second;
}
