#pragma once
// What the editors read of a compiled unit file (.KPU) through the shared reader: the names of its
// exported variables and the cycle period stored after its tables.
#include <cstdint>
#include <string>

#include "unit32/project/namelist.h"

// Empties list and fills it with the exported variables whose type code is typeCode (every type for
// 19, All), sorted. Nothing is added for a missing, damaged or foreign file.
void ListKpuVars(const std::string& fileName, NameList& list, uint8_t typeCode);
// The same for exported arrays whose element type code is elemTypeCode.
void ListKpuArrayVars(const std::string& fileName, NameList& list, uint8_t elemTypeCode);
// The stored period; -1 when the file does not exist (or is damaged), 1 when it is no unit file.
int32_t ReadKpuPeriod(const std::string& fileName);
// Overwrites the initial-state byte and the period in an existing unit file; nothing otherwise.
bool WriteKpuPeriod(const std::string& fileName, int32_t period, uint8_t initialState);
