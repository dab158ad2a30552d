/*
 * Reloads the global mnemonic list from the project's text file, so ProjectFolder must be set
 * beforehand.
 */
#include "unit32/project/mnemonics.h"

#include "unit32/files/filehandle.h"
#include "unit32/project/projectfolder.h"

TripleStr Mnemonics;

void LoadMnemonics() {
  Mnemonics.Clear();
  TextFile file;
  if (!file.reset(ProjectFolder + "/MNEMOS")) return;
  std::string line;
  while (file.readLine(line)) {
    if (line.size() > 255) line.resize(255);  // a line is at most 255 characters
    if (line.empty()) continue;
    std::string parts[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
      // The third part takes the rest of the line, further TABs included; parts that are absent
      // stay empty.
      size_t tab = i < 2 ? line.find('\t', start) : std::string::npos;
      parts[i] = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    Mnemonics.AddMnemonic(parts[0], parts[1], parts[2]);
  }
}
