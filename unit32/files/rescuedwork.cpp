/*
 * Writes, finds and clears rescue files, while the list taken remembers for the running process
 * which rescue each file's editor goes on with. KeepRescuedWork first writes over that one if it
 * still exists, then settles for a kept rescue with the same bytes, and otherwise creates a new
 * one under the first free number. TakeRescuedWork sets the entry, and RescuedWorkSaved removes it
 * together with the rescue file.
 */
#include "unit32/files/rescuedwork.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "platform/paths.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/textlines.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Extension = ".Rec";

// The file (as on disk) and the rescue its editor took.
std::vector<std::pair<std::string, std::string>> taken;

// The n-th rescue name of the file, a path as on disk (n from 1).
std::string RescueName(const std::string& path, int n) {
  return path + (n == 1 ? std::string() : "." + std::to_string(n)) + Extension;
}

// Whether name (no folder) is one of the rescue names of fileName, without regard to case.
bool IsRescueName(const std::string& name, const std::string& fileName) {
  const std::u16string folded = platform::foldCase(name), file = platform::foldCase(fileName),
                       extension = platform::foldCase(Extension);
  // The length test keeps name and extension from overlapping: Motor.Rec is no rescue of a file
  // Motor.Rec, though it starts and ends like one.
  if (folded.size() < file.size() + extension.size() || !folded.starts_with(file) || !folded.ends_with(extension))
    return false;
  // Motor.Lad.2.Rec leaves .2 for the file Motor.Lad, which passes; Motor.Lad.Rec leaves .Lad for
  // a file named Motor, which does not.
  const std::u16string between = folded.substr(file.size(), folded.size() - file.size() - extension.size());
  if (between.empty()) return true;
  return between.size() >= 2 && between[0] == u'.' &&
         std::all_of(between.begin() + 1, between.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

auto TakenOf(const std::string& file) {
  return std::find_if(taken.begin(), taken.end(), [&file](const auto& t) { return platform::sameFile(t.first, file); });
}

// A new rescue file of its own: its name reserved before it is written, so that two programs ending at
// once never write the same one.
bool WriteNewRescue(const std::string& path, std::string_view bytes) {
  for (int n = 1;; ++n) {
    const std::string name = RescueName(path, n);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Only a name in use moves on to the next number; another failure, such as a missing folder,
      // would repeat for each number without end.
      if (errno == EEXIST) continue;
      return false;
    }
    close(fd);
    if (WriteWholeFile(name, bytes)) return true;
    // Drops the empty reservation, which RescuedWorkOf would otherwise list as rescued work.
    std::remove(name.c_str());
    return false;
  }
}

}  // namespace

bool KeepRescuedWork(const std::string& file, std::string_view bytes) {
  // When the rescue taken was deleted in the meantime, the work is kept as if none had been taken.
  if (const auto own = TakenOf(file); own != taken.end() && fs::exists(own->second))
    return WriteWholeFile(own->second, bytes);
  for (const std::string& kept : RescuedWorkOf(file)) {
    std::string held;
    if (ReadWholeFile(kept, held) && held == bytes) return true;
  }
  return WriteNewRescue(platform::resolvePath(file), bytes);
}

std::vector<std::string> RescuedWorkOf(const std::string& file) {
  const fs::path path(platform::resolvePath(file));
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::error_code error;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error) || !IsRescueName(entry.path().filename().string(), path.filename().string()))
      continue;
    found.emplace_back(entry.last_write_time(error), entry.path().string());
  }
  // Equal times fall back to the name, so the order does not depend on how the folder is read.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<std::string> rescues;
  for (auto& [time, path] : found) rescues.push_back(std::move(path));
  return rescues;
}

void TakeRescuedWork(const std::string& file, const std::string& rescue) {
  // The old entry goes first, so a file has at most one rescue taken.
  if (const auto own = TakenOf(file); own != taken.end()) taken.erase(own);
  if (!rescue.empty()) taken.emplace_back(platform::resolvePath(file), rescue);
}

void RescuedWorkSaved(const std::string& file) {
  const auto own = TakenOf(file);
  if (own == taken.end()) return;
  std::remove(own->second.c_str());
  taken.erase(own);
}
