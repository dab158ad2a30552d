// Generates a project tree of text and binary files (84 MB in 336 files, folders three levels deep) and searches it
// for a text that no file holds, so that every byte is read: prints the throughput in MB/s, with and
// without regard to case, and the time of a search that stops at a text near each file's start.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ide/search/filesearch.h"

namespace {

namespace fs = std::filesystem;

constexpr int FoldersPerLevel = 4, Levels = 2, FilesPerFolder = 16;
constexpr size_t FileSize = 256 * 1024;
size_t files = 0;

// Pascal-like lines in the .pas files, random bytes with NULs in the .Lad files.
size_t Generate(const fs::path& root) {
  std::mt19937 random(7);
  size_t bytes = 0;
  std::vector<fs::path> folders = {root}, level = {root};
  for (int depth = 0; depth < Levels; ++depth) {
    std::vector<fs::path> next;
    for (const fs::path& folder : level)
      for (int f = 0; f < FoldersPerLevel; ++f) next.push_back(folder / ("Sub" + std::to_string(f)));
    folders.insert(folders.end(), next.begin(), next.end());
    level = next;
  }
  for (const fs::path& folder : folders) {
    fs::create_directories(folder);
    for (int i = 0; i < FilesPerFolder; ++i) {
      const bool binary = i % 2;
      std::string data;
      data.reserve(FileSize);
      while (data.size() < FileSize) {
        if (binary) data += char(random() % 256);
        else data += "  Motor" + std::to_string(random() % 1000) + " := Valve AND NOT Stop;\r\n";
      }
      data.resize(FileSize);
      std::ofstream(folder / ("File" + std::to_string(i) + (binary ? ".Lad" : ".pas")), std::ios::binary) << data;
      bytes += data.size();
      ++files;
    }
  }
  return bytes;
}

double Seconds(const std::string& text, bool ignoreCase, const fs::path& root) {
  SearchText = text;
  SearchIgnoreCase = ignoreCase;
  SearchPattern = (root / "*.*").string();
  const auto start = std::chrono::steady_clock::now();
  RunFileSearch();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  char pattern[] = "/tmp/kplc_bench_search_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  const double megabytes = double(Generate(root)) / (1024 * 1024);
  Seconds("warm-up", true, root);  // the page cache holds the tree from here on
  constexpr int Passes = 3;
  double ignoring = 0, matching = 0;
  for (int pass = 0; pass < Passes; ++pass) {
    ignoring += Seconds("NoSuchTextAnywhere", true, root);
    matching += Seconds("NoSuchTextAnywhere", false, root);
  }
  const double early = Seconds("Motor", false, root);
  std::printf("search %.0f MB in %zu files, text absent, case ignored:   %.0f MB/s\n", megabytes,
              files, megabytes * Passes / ignoring);
  std::printf("search %.0f MB in %zu files, text absent, case respected: %.0f MB/s\n", megabytes,
              files, megabytes * Passes / matching);
  std::printf("search for a text in every text file's first line: %.1f ms (%zu found)\n", early * 1000,
              SearchResults.size());
  fs::remove_all(root);
  return 0;
}
