/*
 * Carries out both handles on C streams that openFile opens, with the path resolved and folders
 * turned away. Each class's open first closes what the handle held and then sets the mode flag. A
 * TextFile either reads or writes while it is open, and its flag refuses the other use; an
 * UntypedFile does both on one stream, so readSome and write go through switchTo, which
 * repositions the stream when the direction changes. The macro must be set before the first system
 * header is included, or off_t is already fixed.
 */
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64  // files and inode numbers beyond 32 bits in the i386 build
#endif
#include "unit32/files/filehandle.h"

#include <sys/stat.h>

#include <utility>

#include "platform/paths.h"

namespace {

// fopen that refuses folders, which Linux would otherwise open for reading.
std::FILE* openFile(const std::string& path, const char* mode) {
  std::FILE* f = std::fopen(platform::resolvePath(path).c_str(), mode);
  struct stat st;
  if (f && (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

}  // namespace

// ---- TextFile

TextFile::~TextFile() { close(); }

TextFile::TextFile(TextFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), reading_(other.reading_) {}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  // Without this test a self-assignment would close the stream it is meant to keep.
  if (this != &other) {
    close();
    file_ = std::exchange(other.file_, nullptr);
    reading_ = other.reading_;
  }
  return *this;
}

bool TextFile::open(const std::string& path, const char* mode, bool forReading) {
  close();
  file_ = openFile(path, mode);
  reading_ = forReading;
  return file_ != nullptr;
}

bool TextFile::reset(const std::string& path) { return open(path, "rb", true); }
bool TextFile::rewrite(const std::string& path) { return open(path, "wb", false); }

bool TextFile::append(const std::string& path) {
  // "ab" would create a missing file; appending needs an existing one.
  close();
  struct stat st;
  if (stat(platform::resolvePath(path).c_str(), &st) != 0) return false;
  return open(path, "ab", false);
}

bool TextFile::close() {
  if (!file_) return true;
  // fclose writes out what is still buffered, so a full disk may show up only here. The stream is
  // gone even when it fails, hence file_ is cleared either way.
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

bool TextFile::readLine(std::string& line) {
  line.clear();
  if (!file_ || !reading_) return false;
  int c = std::fgetc(file_);
  // End of file before the first character means no line is left. An empty line and a last line
  // without a line end still count: a CR LF b LF last gives a, b and last.
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    line += static_cast<char>(c);
    c = std::fgetc(file_);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return !std::ferror(file_);
}

bool TextFile::writeLine(std::string_view text) {
  if (!file_ || reading_) return false;
  return std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fputs("\r\n", file_) >= 0;
}

bool TextFile::eof() {
  if (!file_ || !reading_) return false;
  // Peeks one character and puts it back, as feof turns true only after a read has met the end.
  int c = std::fgetc(file_);
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return false;
}

// ---- UntypedFile

UntypedFile::~UntypedFile() { close(); }

UntypedFile::UntypedFile(UntypedFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), writing_(other.writing_) {}

UntypedFile& UntypedFile::operator=(UntypedFile&& other) noexcept {
  if (this != &other) {
    close();
    file_ = std::exchange(other.file_, nullptr);
    writing_ = other.writing_;
  }
  return *this;
}

bool UntypedFile::open(const std::string& path, const char* mode) {
  close();
  file_ = openFile(path, mode);
  writing_ = false;
  return file_ != nullptr;
}

bool UntypedFile::reset(const std::string& path) { return open(path, "r+b"); }
bool UntypedFile::rewrite(const std::string& path) { return open(path, "w+b"); }

bool UntypedFile::close() {
  if (!file_) return true;
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

// A stream that has written must be repositioned before it reads, and the other way round.
bool UntypedFile::switchTo(bool writing) {
  if (writing_ == writing) return true;
  writing_ = writing;
  // Moving by 0 keeps the position: after two bytes written at 2, the next read starts at 4.
  return fseeko(file_, 0, SEEK_CUR) == 0;
}

bool UntypedFile::seek(int64_t position) {
  if (!file_ || position < 0) return false;
  std::clearerr(file_);
  return fseeko(file_, position, SEEK_SET) == 0;
}

bool UntypedFile::seekEnd() { return file_ && fseeko(file_, 0, SEEK_END) == 0; }

int64_t UntypedFile::position() { return file_ ? ftello(file_) : -1; }

int64_t UntypedFile::size() {
  struct stat st;
  // Flushing first makes bytes still in the buffer count in the size fstat gives.
  if (!file_ || std::fflush(file_) != 0 || fstat(fileno(file_), &st) != 0) return -1;
  return st.st_size;
}

// Testing file_ here keeps a closed handle failing even for count 0, where readSome's 0 would
// equal count.
bool UntypedFile::read(void* buffer, size_t count) { return file_ && readSome(buffer, count) == count; }

size_t UntypedFile::readSome(void* buffer, size_t count) {
  if (!file_ || !switchTo(false)) return 0;
  std::clearerr(file_);
  return std::fread(buffer, 1, count, file_);
}

bool UntypedFile::write(const void* buffer, size_t count) {
  if (!file_ || !switchTo(true)) return false;
  return std::fwrite(buffer, 1, count, file_) == count;
}
