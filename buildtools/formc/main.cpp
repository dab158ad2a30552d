// formc: the form compiler. Turns form and menu sources into the binary resources that the programs
// embed, and binary resources back into sources.
//
//   formc form SOURCE OUTPUT       form source -> "QL-Visu Win3" description
//   formc unform BINARY OUTPUT     description -> form source (an icon goes beside it as OUTPUT.ico)
//   formc menu SOURCE OUTPUT       menu source -> menu template
//   formc unmenu BINARY OUTPUT     menu template -> menu source
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "buildtools/formc/formtext.h"
#include "buildtools/formc/menutext.h"
#include "platform/replacefile.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A failure leaves neither half a file nor a temporary one.
void WriteAll(const fs::path& path, std::string_view data) {
  if (int error = platform::replaceFile(path.string(), data))
    throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(error));
}

std::span<const uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string AsString(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The source written for a binary must compile back to the same bytes; say where it would not.
void CheckSame(const std::string& original, const std::string& again) {
  if (original == again) return;
  size_t at = 0;
  while (at < original.size() && at < again.size() && original[at] == again[at]) ++at;
  throw std::runtime_error("the source cannot reproduce byte " + std::to_string(at) +
                           " of the binary (it holds data outside the fields the source names)");
}

int Run(const std::string& command, const fs::path& input, const fs::path& output) {
  std::string in = ReadAll(input);
  if (command == "form") {
    fs::path folder = input.parent_path();
    FormDescription form = ParseFormSource(in, [&](const std::string& name) { return ReadAll(folder / name); });
    WriteAll(output, AsString(WriteFormDescription(form)));
  } else if (command == "unform") {
    std::string iconBytes;
    fs::path iconPath = output;
    iconPath += ".ico";
    std::string text = FormSourceText(ParseFormDescription(AsBytes(in)), [&](const std::string& icon) {
      iconBytes = icon;
      return iconPath.filename().string();
    });
    FormDescription again = ParseFormSource(text, [&](const std::string&) { return iconBytes; });
    CheckSame(in, AsString(WriteFormDescription(again)));
    if (!iconBytes.empty()) WriteAll(iconPath, iconBytes);
    WriteAll(output, text);
  } else if (command == "menu") {
    WriteAll(output, AsString(WriteMenuTemplate(ParseMenuSource(in))));
  } else if (command == "unmenu") {
    std::string text = MenuSourceText(ReadMenuTemplate(AsBytes(in)));
    CheckSame(in, AsString(WriteMenuTemplate(ParseMenuSource(text))));
    WriteAll(output, text);
  } else {
    std::cerr << "formc: unknown command '" << command << "'\n";
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: formc form|unform|menu|unmenu INPUT OUTPUT\n";
    return 2;
  }
  try {
    return Run(argv[1], argv[2], argv[3]);
  } catch (const SourceError& e) {
    std::cerr << argv[2] << ":" << e.line << ": " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << argv[2] << ": " << e.what() << "\n";
  }
  return 1;
}
