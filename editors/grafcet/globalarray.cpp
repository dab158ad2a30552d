#include "editors/grafcet/globalarray.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "editors/grafcet/grafhost.h"
#include "pascal/compiler/compiler.h"
#include "pascal/loader/loader.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"

bool GlobalsRewritten = false;

namespace {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

bool EnsureGlobalArray(const std::string& name, int upperBound, const std::string& typeName, GrafcetHost& host) {
  std::string path = platform::resolvePath(ProjectFolder + "/MVarGlob.pas");
  std::string upper = AnsiUpperCase(name);
  std::string bound = std::to_string(upperBound);
  std::string decl = upper + " : Array[0.." + bound + "] Of " + typeName + ";";
  std::string prefix = upper + ":ARRAY[0..";
  std::string full = prefix + bound + "]OF" + typeName + ";";
  std::string original;
  bool existed = ReadWholeFile(path, original);
  if (existed) {
    std::vector<std::string> lines = SplitLines(original);
    size_t i = 0;
    bool found = false;
    for (; i < lines.size(); ++i) {
      std::string line = AnsiUpperCase(TrimBlanks(lines[i]));
      if (line == "BEGIN" || line == "IMPLEMENTATION") break;
      // The whole prefix must match: a shorter line never counts as the declaration.
      std::string squeezed = WithoutBlanks(line);
      if (!StartsWith(squeezed, prefix)) continue;
      if (StartsWith(squeezed, full)) return false;
      lines[i] = decl;
      found = true;
      break;
    }
    if (!found) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), decl);
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    if (!WriteWholeFile(path, text)) {
      host.ShowInformation("Error OpenFile ", path);
      return false;
    }
    GlobalsRewritten = true;
  }
  Compiler compiler;
  if (compiler.CompileFile(path) && compiler.WriteKpuFile()) return true;
  std::string reason = compiler.errorText.empty() ? compiler.writeError : compiler.errorText;
  ShowCompileError(host, "Erreur Compilation Vars globales", reason);
  if (existed) WriteWholeFile(path, original);
  return false;
}

void ReloadGlobalsKeepingValues(GrafcetHost& host) {
  InitValuesFlag = false;  // the environment's loader keeps the values in the shared image
  host.ReloadAfterCompile("MVARGLOB");
  host.NotifyFileSaved("MVARGLOB.PAS");
}
