#pragma once
// The grafcet file (.Gr7): version 2 written and read field by field, version 1 read. An undo state
// is the same image without the unit names, followed by the Modified byte.
#include <string>

#include "editors/grafcet/cadregraf.h"
#include "unit32/files/bytestream.h"

inline constexpr int GrafcetFileVersion = 2;

void WriteGrafcetCell(const grafcet::Cellule& cell, ByteWriter& out);
// Reads one record into the cell; false, with the grid's Damaged set, when the record is damaged: a
// kind of 15 or more, a step number outside the numbers a grid holds, or the data ends inside it.
bool ReadGrafcetCell(TCadreGraf& grid, grafcet::Cellule& cell, ByteReader& in);

// Version, rows, columns, (with uses: the unit names,) every cell record.
std::string GrafcetImage(const TCadreGraf& grid, bool withUses);
// Replaces the grid's cells by rows x columns records read after the version (the counts first);
// false when the counts or a record are damaged: the cells read so far stay, the rest are empty.
bool ReadGrafcetCells(TCadreGraf& grid, ByteReader& in, bool withUses);

// Saves under the grid's file name (a non-empty name) or under a name asked for (an empty name, or a
// grid without a file name). The previous file is kept as the backup. Modified is cleared only when
// the file was written.
bool SaveGrafcet(TCadreGraf& grid, const std::string& name);
// The save dialog: a path in the project folder, empty when cancelled or refused.
std::string AskGrafcetFileName(TCadreGraf& grid);
// Reads a version-1 or version-2 file into the grid; false when nothing was loaded. A damaged file
// offers its backup; when the backup is not loaded the partly read grid stays without a file name. The
// file name, caption and the names derived from it take the letter case the file has on disk.
bool LoadGrafcet(TCadreGraf& grid, const std::string& fileName);

// <folder>/<file name cut at its first dot>.Bak, for saving and loading alike.
std::string GrafcetBackupPath(const std::string& fileName);
// Letters, digits and "_", not starting with a digit: a name the generated unit can carry.
bool IsGrafcetIdentifier(const std::string& name);
// A path that exists, whatever the case of its components.
bool GrafFileExists(const std::string& path);
