#pragma once
// The files that make up a unit (its folder and name without extension, any letter case on disk): a
// save under a new name that lands on one of them replaces another piece of work, and asks first.
#include <initializer_list>
#include <string>

// The first file of the unit with one of the extensions, in that order, that exists and is none of the
// spared files, each named as it is on disk (the saver's own file; the file exactly as the save dialog
// named it, which the dialog asked about itself): its path as on disk, or "" when there is none.
std::string ReplacedUnitFile(const std::string& unit, std::initializer_list<const char*> extensions,
                             std::initializer_list<std::string> spared);

// The caption of the question asked before such a file is replaced ("Fichier Pascal existant"), in
// French, by the kind its extension names.
const char* ReplacedFileCaption(const std::string& file);
