// External routines of units: the DLL entries a unit declares. The system's own libraries (the card
// and fieldbus libraries) are implemented in C++ and registered by name; any other library is a shared
// object of the run-time's architecture loaded from the disk.
//
// The library name becomes a file name: "name.dll" (any case) or "name" is "name.so", another
// extension is kept ("libfoo.so.1"). A name with a folder names that file alone. A bare name is looked
// for, as Windows looks for a DLL, first in the program folder, then by the system's dynamic linker
// (LD_LIBRARY_PATH, its cache, the system's library folders), and last in the project folder: a file
// of the project cannot stand in for a library of the program or of the system. The first file found
// is the one loaded. Libraries loaded stay loaded until the process ends.
//
// A stand-in (the simulated I/O card for the card maker's library) serves only where no library of its
// name is installed in the program folder or for the system's dynamic linker; the choice is made at
// its first use and written once to the standard error.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>

#include "pascal/loader/loader.h"
#include "platform/paths.h"
#include "unit32/project/projectfolder.h"

namespace {

std::string FilePart(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Library file name folded for comparison, without folder.
std::u16string LibraryKey(const std::string& library) { return platform::foldCase(FilePart(library)); }

std::map<std::u16string, std::map<std::string, void*>>& natives() {
  static std::map<std::u16string, std::map<std::string, void*>> all;
  return all;
}

// The stand-ins not yet chosen or passed over, by library key, with what they stand for.
std::map<std::u16string, std::string>& standIns() {
  static std::map<std::u16string, std::string> all;
  return all;
}

// LibraryHandles: the libraries loaded from the disk, by the name the units give.
std::map<std::u16string, void*>& libraryHandles() {
  static std::map<std::u16string, void*> all;
  return all;
}

// "name.dll" and "name" as "name.so"; any other extension as it is.
std::string SharedObjectName(const std::string& library) {
  std::string name = library;
  size_t file = name.find_last_of("\\/");
  file = file == std::string::npos ? 0 : file + 1;
  size_t dot = name.find('.', file);
  if (dot == std::string::npos) return name + ".so";
  if (platform::foldCase(name.substr(dot)) == u".dll") return name.substr(0, dot) + ".so";
  return name;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Loads the library as the header says (the project folder left out when withProject is false);
// nullptr with the dynamic linker's reason in error.
void* LoadSharedObject(const std::string& library, std::string& error, bool withProject = true) {
  const std::string name = SharedObjectName(library);
  std::string path;
  if (name.find_first_of("\\/") != std::string::npos) {
    path = platform::resolvePath(name);
  } else if (std::string inProgram = platform::resolvePath(ProgramFolder + "/" + name); IsFile(inProgram)) {
    path = inProgram;
  } else if (void* system = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    return system;
  } else if (std::string inProject = platform::resolvePath(ProjectFolder + "/" + name);
             withProject && IsFile(inProject)) {
    path = inProject;
  } else {
    const char* reason = dlerror();
    error = reason ? reason : name + ": not found";
    return nullptr;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    error = reason ? reason : path + ": cannot be loaded";
  }
  return handle;
}

// At the first use of a stand-in's library: an installed library of its name takes its place.
void ChooseStandIn(const std::string& library, const std::u16string& key) {
  auto standIn = standIns().find(key);
  if (standIn == standIns().end()) return;
  std::string error;
  link_map* installed = nullptr;
  if (void* handle = LoadSharedObject(library, error, false);
      handle && dlinfo(handle, RTLD_DI_LINKMAP, &installed) == 0) {
    natives().erase(key);
    libraryHandles()[platform::foldCase(library)] = handle;
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, library.c_str(), installed->l_name);
  } else {
    std::fprintf(stderr, "%s: %s: %s (none installed)\n", program_invocation_short_name, library.c_str(),
                 standIn->second.c_str());
  }
  std::fflush(stderr);
  standIns().erase(standIn);
}

}  // namespace

void RegisterStandInLibrary(const std::string& library, const std::string& description) {
  standIns()[LibraryKey(library)] = description;
}

void RegisterNativeRoutine(const std::string& library, const std::string& routine, void* address) {
  natives()[LibraryKey(library)][routine] = address;
}

void* ResolveExternalRoutine(const std::string& library, const std::string& routine) {
  const std::u16string key = LibraryKey(library);
  ChooseStandIn(library, key);
  if (auto native = natives().find(key); native != natives().end()) {
    auto r = native->second.find(routine);
    if (r != native->second.end()) return r->second;
    LastLoadError = routine + " Not Found";
    return nullptr;
  }
  void*& handle = libraryHandles()[platform::foldCase(library)];
  if (!handle) {
    std::string error;
    handle = LoadSharedObject(library, error);
    if (!handle) {
      if (LastLoadError.empty()) LastLoadError = library + " Not Found" + " [" + error + "]";
      return nullptr;
    }
  }
  dlerror();
  void* address = dlsym(handle, routine.c_str());
  if (!address) LastLoadError = routine + " Not Found";
  return address;
}
