#include "treepaths.h"

#include <mutex>
#include <set>
#include <string>

namespace {

// Each joined path once; a set never moves what it holds, so the texts stay valid.
const char* Joined(const char* root, const char* relative) {
  static std::mutex lock;
  static std::set<std::string> texts;
  std::string path = root;
  if (*relative) path += std::string("/") + relative;
  std::lock_guard<std::mutex> hold(lock);
  return texts.insert(std::move(path)).first->c_str();
}

}  // namespace

const char* SourcePath(const char* relative) { return Joined(KPLC_SOURCE_ROOT, relative); }
const char* BuildPath(const char* relative) { return Joined(KPLC_BUILD_ROOT, relative); }
