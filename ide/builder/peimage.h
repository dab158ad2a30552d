#pragma once
// A Windows executable (PE) held in memory: its sections and the resources of its ".rsrc" section, so
// that an icon resource can be overwritten in place. Every offset and size read from the file is
// checked against the file before it is used.
#include <cstdint>
#include <string>
#include <vector>

struct PeResource {
  uint32_t Type = 0;           // the type's id, or the raw name field of a named type
  std::u16string Name;         // empty for an id
  uint32_t Id = 0;             // for an unnamed entry
  uint32_t Language = 0;       // of the first language entry
  uint32_t Size = 0;           // bytes
  size_t DataPosition = 0;     // file offset of the data
  uint32_t CodePage = 0;
  uint32_t Reserved = 0;
};

class PeImage {
public:
  // Loads the file; Error() tells why it is refused: not readable, no DOS signature MZ ("unrecognized
  // file format"), or no "PE" at the offset stored at 0x3C ("Not a PE (WIN32 Executable) file").
  explicit PeImage(const std::string& fileName);
  const std::string& Error() const { return error_; }
  bool IsMz() const { return isMz_; }

  // The file offset of the section header of that name (first 8 characters, any case); false when
  // there is none.
  bool FindSection(const std::string& name, size_t& header) const;
  // The first language of every resource; false (with Error()) for a directory that leaves the file or
  // loops. No ".rsrc" section gives no resources.
  bool ScanResources();
  const std::vector<PeResource>& Resources() const { return resources_; }

  std::vector<uint8_t>& Bytes() { return bytes_; }
  // Writes the image back over its file (through a temporary beside it).
  bool Save() const;

private:
  bool Fits(size_t offset, size_t size) const { return offset <= bytes_.size() && size <= bytes_.size() - offset; }
  uint16_t U16(size_t at) const;
  uint32_t U32(size_t at) const;
  bool Walk();
  bool AddResource(uint32_t type, size_t entry);

  std::string fileName_;
  std::vector<uint8_t> bytes_;
  std::string error_;
  bool isMz_ = false;
  size_t peHeader_ = 0;
  size_t rsrcBase_ = 0;       // file offset of the resource directory
  uint32_t rsrcVirtual_ = 0;  // its virtual address
  uint32_t rsrcSize_ = 0;     // its raw size in the file
  std::vector<PeResource> resources_;
};

enum class IconReplacement {
  Replaced,
  MissingFile,  // the icon or the executable is not there
  NotPe,        // no DOS signature: an executable of another kind, which has no icon resource
  Refused,      // a damaged PE header or resource directory (the image's Error() tells which)
  NoIcon,       // no icon resource 1, or the icon file holds too few bytes for it
  WriteFailed,
};

// Overwrites icon resource 1 (type 3) of the executable with the image data of the icon file's first
// icon (from byte 22), keeping the resource's size and place; nothing else changes. `error` receives
// the image's refusal text.
IconReplacement ReplaceExeIcon(const std::string& iconFile, const std::string& exeFile, std::string* error = nullptr);
