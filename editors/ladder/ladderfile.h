#pragma once
// The ladder file (.Lad): version 2 written and read field by field, version 1 read and converted.
// An undo state is the same image followed by the Modified byte.
#include <string>

#include "unit32/files/bytestream.h"

class Cellule;
class TCadreLad;

inline constexpr int LadderFileVersion = 2;

void WriteLadderCell(const Cellule& cell, ByteWriter& out);
// Reads one version-2 record into the cell; false when the record marks the file damaged (a kind of
// 25 or more, or the data ends inside it).
bool ReadLadderCell(TCadreLad& grid, Cellule& cell, ByteReader& in);

// The version-2 image of the grid: version, row count, column count, every cell record.
void WriteLadderImage(const TCadreLad& grid, ByteWriter& out);
// Reads the counts and cell records after the version into the cleared grid; false when the counts
// or a record are damaged (the grid then holds the cells read so far, not laid out).
bool ReadLadderImage(TCadreLad& grid, ByteReader& in);

// <folder>\<name without extension>.Bak
std::string LadderBackupPath(const std::string& fileName);

// A name that the unit generated from the ladder can carry: letters, digits and "_", no leading digit.
bool IsLadderIdentifier(const std::string& name);
