#pragma once
// The program editor windows PROG1 to PROG4: MDI children of the main window, each editing one Pascal
// unit of the project in a source editor, saving it (the former text kept as .Bak), compiling it and
// loading it into the run-time on the main window's one-pass requests, and debugging it (see
// programdebug.h). The four are one form source with per-slot data.
#include <string>

class HmiForm;
class ProgramDebug;
class TColMemo;

// Loads the four forms hidden, registers their tasks and binds their handlers; false when a form is
// missing. FreeProgramWindows drops the windows and their place in the debugger's chain.
bool InitProgramWindows();
void FreeProgramWindows();

// Window n (1 to 4); nullptr / empty before InitProgramWindows or before its first showing.
HmiForm* ProgramWindowForm(int n);
TColMemo* ProgramWindowEditor(int n);
ProgramDebug* ProgramWindowDebug(int n);
// The program it holds (as opened: a name in the project folder, or a path without extension), and
// whether its text changed since it was loaded or saved.
std::string ProgramWindowName(int n);
bool ProgramWindowModified(int n);
// The window (1 to 4) that holds the program (a name in the project folder, or a path, without
// extension), whatever the letter case it is named with; 0 when none does.
int ProgramWindowHolding(const std::string& name);
// After every file of <folder>/<from> (any extension) took the name <to>: a window holding that program
// holds it under the new name, in its caption and in the files it saves and compiles.
void FollowRenamedProgram(const std::string& folder, const std::string& from, const std::string& to);
