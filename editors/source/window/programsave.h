#pragma once
// Saving and compiling a program unit from its editor. A program's files share one base path (the
// project folder, the unit's name, no extension): <base>.Pas, <base>.Bak, <base>.Kpu.
#include <cstdint>
#include <functional>
#include <string>

class Compiler;
class TColMemo;

// The file of base with that extension ("<base>.Pas"), found whatever the letter case of an existing
// one.
std::string ProgramFile(const std::string& base, const char* extension);
// The file's modification time in nanoseconds; 0 when it does not exist.
int64_t FileAge(const std::string& path);

// The former source is copied to <base>.Bak, then the editor's text replaces <base>.Pas through a
// temporary file; the source is never deleted first. A text that the source's encoding cannot write
// is not written. A failure is reported, on the status line and in a box, and false returned.
bool WriteProgramSource(TColMemo& editor, const std::string& base);
// Compiles <base>.Pas with debug information into <base>.Kpu, which keeps the cycle period of the unit
// file it replaces (none is taken from a file that is no unit file). A failed compilation leaves no
// unit file, beeps, selects the error's place in the editor and shows the compiler's message. The
// status text tells the outcome.
bool CompileProgram(TColMemo& editor, const std::string& base, Compiler& compiler);

// The base of a new program in folder: Noname, else the first free Noname<i>, free being neither on
// disk nor held (by another window).
std::string NextNonameBase(const std::string& folder, const std::function<bool(const std::string& base)>& held = {});
