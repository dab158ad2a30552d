#pragma once
// The three scan lists written from the scan tables, one block per unit in scan order, each block a
// header line "<unit>.Kpu" and its lines: ScanProcs.txt (routine declarations) and ScanVar.txt
// (exported variables), both sorted within a block, into `folder`; ScanType.txt (declared types, in
// file order) into the project folder. Each file is replaced whole. Nothing is written when the project
// folder does not exist.
#include <string>

void ScanKpuFiles(const std::string& folder);
