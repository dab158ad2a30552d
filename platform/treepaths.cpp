#include "treepaths.h"

#include <deque>
#include <mutex>
#include <string>

namespace {

const char* Joined(const char* root, const char* relative) {
  static std::mutex lock;
  static std::deque<std::string> texts;  // a deque never moves what it holds
  std::string path = root;
  if (*relative) path += std::string("/") + relative;
  std::lock_guard<std::mutex> hold(lock);
  for (const std::string& text : texts)
    if (text == path) return text.c_str();
  return texts.emplace_back(std::move(path)).c_str();
}

}  // namespace

const char* SourcePath(const char* relative) { return Joined(KPLC_SOURCE_ROOT, relative); }
const char* BuildPath(const char* relative) { return Joined(KPLC_BUILD_ROOT, relative); }
