/*
 * Tests and splits names as plain text: NameMask and SplitImportPath both rest on IsPlainFileName,
 * while IsUnitIdentifier applies the narrower rule for units.
 */
#include "ide/tree/treenames.h"

#include "pascal/compiler/tokens.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projecttext.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("*?\\/:") == std::string::npos;
}

bool IsUnitIdentifier(const std::string& name) {
  if (name.empty() || !IsLetter(name[0])) return false;
  for (char c : name)
    if (!IsLetter(c) && !IsDigit(c)) return false;
  // The lookup gets the name in capitals, so "begin" is refused just as "BEGIN" is.
  return LookupKeyword(AnsiUpperCase(name)) == tk::Ident;
}

std::string NameMask(const std::string& folder, const std::string& name) {
  return IsPlainFileName(name) ? folder + "/" + name + ".*" : std::string();
}

bool SplitImportPath(const std::string& path, std::string& folder, std::string& name) {
  size_t slash = path.rfind('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  // The folder is not left empty: "x.pas" gives "." and "/x.pas" gives "/".
  if (slash == std::string::npos) folder.assign(1, '.');
  else folder = slash == 0 ? std::string(1, '/') : path.substr(0, slash);
  // A file such as ".pas" leaves an empty name, which the test below refuses.
  name = file.substr(0, file.find('.'));
  return IsPlainFileName(name);
}
