/*
 * Reads a Windows executable into memory, lists its resources and overwrites the data of icon
 * resource 1 in place. ReplaceExeIcon drives the steps: the PeImage constructor loads the bytes
 * and checks the headers, ScanResources finds .rsrc and has Walk and AddResource record what it
 * holds, and Save writes the changed bytes back. A non-empty error_ marks a refused image, whose
 * sections are not searched.
 */
#include "ide/builder/peimage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/paths.h"

namespace {

// In a name field the top bit marks an offset to a name string; in an offset field it marks an
// offset to a further directory. 0x80000018 is thus offset 0x18 with the bit set.
constexpr uint32_t NamedBit = 0x80000000u;
constexpr uint32_t IconType = 3;

bool IsNamedEntry(uint32_t field) { return field & NamedBit; }
uint32_t EntryOffset(uint32_t field) { return field & ~NamedBit; }

bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

PeImage::PeImage(const std::string& fileName) : fileName_(platform::resolvePath(fileName)) {
  if (!ReadAll(fileName_, bytes_)) {
    error_ = "Error OpenFile " + fileName;
    return;
  }
  isMz_ = bytes_.size() >= 2 && bytes_[0] == 'M' && bytes_[1] == 'Z';
  if (!isMz_) {
    error_ = "unrecognized file format";
    return;
  }
  // A file of fewer than 64 bytes cannot hold the offset at 0x3C; its size is taken instead, so
  // that the Fits test below fails. The 24 bytes cover the signature and the file header, which
  // FindSection reads without a further check.
  peHeader_ = Fits(0x3C, 4) ? U32(0x3C) : bytes_.size();
  if (!Fits(peHeader_, 24) || bytes_[peHeader_] != 'P' || bytes_[peHeader_ + 1] != 'E')
    error_ = "Not a PE (WIN32 Executable) file";
}

// Little-endian, with no range check of its own: callers check the range first. Bytes 34 12 give
// 0x1234.
uint16_t PeImage::U16(size_t at) const { return uint16_t(bytes_[at] | bytes_[at + 1] << 8); }
uint32_t PeImage::U32(size_t at) const { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }

bool PeImage::FindSection(const std::string& name, size_t& header) const {
  if (!error_.empty()) return false;
  const size_t count = U16(peHeader_ + 6);
  // The section table follows the optional header, whose size the file header gives (224 for PE32).
  const size_t table = peHeader_ + 24 + U16(peHeader_ + 20);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = table + 40 * i;
    if (!Fits(at, 40)) return false;
    bool same = true;
    // A name shorter than 8 must be followed by a zero byte in the header, so .rsrc does not match
    // .rsrc1.
    for (size_t c = 0; c < 8 && same; ++c) {
      const char want = c < name.size() ? char(std::toupper(uint8_t(name[c]))) : '\0';
      same = char(std::toupper(bytes_[at + c])) == want;
      if (want == '\0') break;
    }
    if (same) {
      header = at;
      return true;
    }
  }
  return false;
}

bool PeImage::ScanResources() {
  resources_.clear();
  size_t section = 0;
  // An image without the section succeeds with no resources; a refused image fails.
  if (!FindSection(".rsrc", section)) return error_.empty();
  rsrcVirtual_ = U32(section + 12);
  rsrcSize_ = U32(section + 16);
  rsrcBase_ = U32(section + 20);
  if (!Fits(rsrcBase_, rsrcSize_) || !Walk()) {
    if (error_.empty()) error_ = "damaged resource directory";
    resources_.clear();
    return false;
  }
  return true;
}

// The root lists the types; each type's directory lists its resources. Directory offsets count from
// the section's start and must stay inside it.
bool PeImage::Walk() {
  // A directory is a 16-byte header, with the counts of named and numbered entries, followed by
  // 8-byte entries. With rsrcSize_ 64 and offset 24 there is room for (64 - 24 - 16) / 8 = 3. The
  // test before the subtraction keeps the unsigned values from wrapping.
  auto directory = [this](uint32_t offset, size_t& entries, size_t& count) {
    if (offset > rsrcSize_ || rsrcSize_ - offset < 16) return false;
    const size_t at = rsrcBase_ + offset;
    count = size_t(U16(at + 12)) + U16(at + 14);
    entries = at + 16;
    return count <= (rsrcSize_ - offset - 16) / 8;
  };
  size_t types = 0, typeCount = 0;
  if (!directory(0, types, typeCount)) return false;
  for (size_t t = 0; t < typeCount; ++t) {
    const uint32_t typeField = U32(types + 8 * t), typeOffset = U32(types + 8 * t + 4);
    if (!IsNamedEntry(typeOffset)) return false;  // a type entry leads to a directory
    size_t names = 0, nameCount = 0;
    if (!directory(EntryOffset(typeOffset), names, nameCount)) return false;
    for (size_t n = 0; n < nameCount; ++n)
      if (!AddResource(typeField, names + 8 * n)) return false;
  }
  return true;
}

bool PeImage::AddResource(uint32_t type, size_t entry) {
  PeResource r;
  r.Type = type;
  const uint32_t nameField = U32(entry), offsetField = U32(entry + 4);
  if (IsNamedEntry(nameField)) {
    const uint32_t at = EntryOffset(nameField);
    if (at > rsrcSize_ || rsrcSize_ - at < 2) return false;
    const size_t length = U16(rsrcBase_ + at);
    // The length counts 16-bit units: 4 of them need 8 bytes after the 2 of the length itself.
    if ((rsrcSize_ - at - 2) / 2 < length) return false;
    for (size_t i = 0; i < length; ++i) r.Name += char16_t(U16(rsrcBase_ + at + 2 + 2 * i));
  } else {
    r.Id = nameField;
  }
  // The language directory: its first entry gives the language and the data entry.
  if (!IsNamedEntry(offsetField)) return false;
  const uint32_t languages = EntryOffset(offsetField);
  if (languages > rsrcSize_ || rsrcSize_ - languages < 24) return false;
  const size_t langAt = rsrcBase_ + languages;
  if (U16(langAt + 12) + U16(langAt + 14) == 0) return true;  // no language: nothing recorded
  r.Language = U32(langAt + 16);
  const uint32_t data = U32(langAt + 20);
  if (IsNamedEntry(data) || data > rsrcSize_ || rsrcSize_ - data < 16) return false;
  const size_t dataAt = rsrcBase_ + data;
  const uint32_t rva = U32(dataAt);
  r.Size = U32(dataAt + 4);
  r.CodePage = U32(dataAt + 8);
  r.Reserved = U32(dataAt + 12);
  // The data entry gives a virtual address, turned into a file offset through the section: with
  // rsrcVirtual_ 0x3000 and rsrcBase_ 0x600, address 0x3100 lies at 0x700. If rsrcSize_ is 0x200,
  // the data may then take at most 0x100 bytes.
  if (rva < rsrcVirtual_ || rva - rsrcVirtual_ > rsrcSize_ || r.Size > rsrcSize_ - (rva - rsrcVirtual_)) return false;
  r.DataPosition = rsrcBase_ + (rva - rsrcVirtual_);
  resources_.push_back(std::move(r));
  return true;
}

// The temporary is renamed over the file once it is fully written, so a failed write leaves the
// old file as it was. The inner block closes the stream before the rename.
bool PeImage::Save() const {
  const std::string temporary = fileName_ + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(bytes_.data()), std::streamsize(bytes_.size())) || !out.flush()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  struct stat st;
  // The new file would lack the execute permission, so the old mode is carried over.
  if (stat(fileName_.c_str(), &st) == 0) chmod(temporary.c_str(), st.st_mode & 07777);
  if (std::rename(temporary.c_str(), fileName_.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

IconReplacement ReplaceExeIcon(const std::string& iconFile, const std::string& exeFile, std::string* error) {
  const std::string icon = platform::resolvePath(iconFile);
  if (!IsFile(icon) || !IsFile(platform::resolvePath(exeFile))) return IconReplacement::MissingFile;
  PeImage image(exeFile);
  if (error) *error = image.Error();
  // Asked before Error(), which is set here too: a file without MZ is of another kind, not a
  // damaged PE.
  if (!image.IsMz()) return IconReplacement::NotPe;
  if (!image.Error().empty() || !image.ScanResources()) {
    if (error) *error = image.Error();
    return IconReplacement::Refused;
  }
  for (const PeResource& r : image.Resources()) {
    if (r.Type != IconType || !r.Name.empty() || r.Id != 1) continue;
    std::vector<uint8_t> iconBytes;
    // The 22 bytes are a 6-byte header and one 16-byte directory entry, so a resource of 16 bytes
    // needs an icon file of at least 38. The first size test keeps the subtraction from wrapping.
    if (!ReadAll(icon, iconBytes) || iconBytes.size() < 22 || iconBytes.size() - 22 < r.Size)
      return IconReplacement::NoIcon;
    std::copy(iconBytes.begin() + 22, iconBytes.begin() + 22 + r.Size, image.Bytes().begin() + long(r.DataPosition));
    return image.Save() ? IconReplacement::Replaced : IconReplacement::WriteFailed;
  }
  return IconReplacement::NoIcon;
}
