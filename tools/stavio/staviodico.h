#pragma once
// Stavio keeps the texts it met and could not translate: the program dictionary, which every such text
// joins (in the language's own column), is written back at the program's end to the program folder's
// Dico.lng, in its own order, when it grew.
#include <string>

// Notes the number of entries as loaded; call once the program dictionary is loaded.
void RememberLoadedDictionary();
// Writes programFolder/Dico.lng when the dictionary holds more entries than were loaded; true when
// nothing needed writing or the file was written.
bool WriteBackDictionary(const std::string& programFolder);
