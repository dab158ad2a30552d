#pragma once
// File variables: a text file read or written line by line, and an untyped file of bytes. Both own
// their open file and close it when destroyed. Opening takes any path the system writes (resolved
// with platform::resolvePath). A handle whose open failed is closed: every later operation on it
// fails without touching any file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(TextFile&& other) noexcept;
  TextFile& operator=(TextFile&& other) noexcept;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  bool reset(const std::string& path);    // opens an existing file for reading
  bool rewrite(const std::string& path);  // creates the file empty (or empties it) for writing
  bool append(const std::string& path);   // opens an existing file for writing at its end
  bool close();                           // false when writing the rest of the file failed
  bool isOpen() const { return file_ != nullptr; }
  bool isOpenForReading() const { return file_ != nullptr && reading_; }

  // One line without its line end (CR LF or LF); false at the end of the file, on an error, or when
  // the file is not open for reading.
  bool readLine(std::string& line);
  // Writes text and a CR LF line end; false on an error or when the file is not open for writing.
  bool writeLine(std::string_view text);
  // True when no character is left to read; false on a file that is not open for reading.
  bool eof();

 private:
  bool open(const std::string& path, const char* mode, bool forReading);
  std::FILE* file_ = nullptr;
  bool reading_ = false;
};

class UntypedFile {
 public:
  UntypedFile() = default;
  ~UntypedFile();
  UntypedFile(UntypedFile&& other) noexcept;
  UntypedFile& operator=(UntypedFile&& other) noexcept;
  UntypedFile(const UntypedFile&) = delete;
  UntypedFile& operator=(const UntypedFile&) = delete;

  bool reset(const std::string& path);    // opens an existing file for reading and writing
  bool rewrite(const std::string& path);  // creates the file empty (or empties it) for reading and writing
  bool close();
  bool isOpen() const { return file_ != nullptr; }

  bool seek(int64_t position);
  bool seekEnd();
  int64_t position();  // -1 when not open
  int64_t size();      // -1 when not open
  bool read(void* buffer, size_t count);  // exactly count bytes, else false
  size_t readSome(void* buffer, size_t count);  // up to count bytes; 0 at the end or on an error
  bool write(const void* buffer, size_t count);

 private:
  bool open(const std::string& path, const char* mode);
  bool switchTo(bool writing);
  std::FILE* file_ = nullptr;
  bool writing_ = false;
};
