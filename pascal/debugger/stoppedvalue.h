#pragma once
// The value of a variable of the unit where the run-time stopped, as the editors show it under the
// mouse: found among the compiler's descriptions in scope at the stop line, read in the run-time.
#include <cstdint>
#include <optional>
#include <string>

#include "pascal/compiler/debuginfo.h"
#include "pascal/debugger/debugformat.h"

// The scope of a line is the last group of descriptions recorded at or before it. Locals and
// parameters are read in the stopped frame (through the address a by-reference one holds), members of
// the running instance through its data address kept in the frame, the unit's own variables in the data
// block of the loaded unit unitName. nullopt when no description in scope has that name; an empty text
// when its value cannot be read. Stopped at a routine's heading, before its frame is built, only the
// arguments passed on the stack have their values: the others, the locals, the members and the result
// give "(pas encore connu)", translated.
std::optional<std::string> StoppedValue(const DebugVarList& vars, int32_t stopLine, const std::string& upperName,
                                        const std::string& unitName, const RecordTypes& types);

// A built-in variable of the system unit (BT_100, START_PROG...): its value in the run-time, where
// the scan engine writes it, never this process's own copy; "(pas encore connu)", translated, when the
// run-time does not give it. nullopt for any other name.
std::optional<std::string> BuiltinValue(const std::string& upperName);
