#pragma once
// The function-module editor EMF: a module's input and output parameters on two grids, the units it
// uses, its body in the source editor; saving writes <Modules>/<name>.Mf and .IMf and compiles the
// unit, and the window debugs the module's code like a program window (line numbers shifted by the
// module's header). The main window and the project tree ask for a module by setting
// CurrentModuleName and showing "EMF". Closing the window or quitting the program with the module
// modified asks whether to save it: Yes writes and compiles it, and a failure keeps the window open.
#include <string>

#include "ide/modules/modulesource.h"

class HmiForm;
class TColMemo;

// Loads the form hidden, registers its task and binds its handlers; false when the form is missing.
bool InitModuleEditor();
void FreeModuleEditor();
HmiForm* ModuleEditorForm();
TColMemo* ModuleEditorText();

// Set while the window is open.
extern bool ModuleEditorOpen;

// The module being edited (empty name: none) with its parameters as the grids hold them.
const std::string& EditedModuleName();
const ModuleText& EditedModule();

// After every file of <folder>/<from> (any extension) took the name <to>: the module edited, when it is
// that one, is edited under the new name, in the caption and in the files the next save writes.
void FollowRenamedModule(const std::string& folder, const std::string& from, const std::string& to);

// Writes and compiles the module when it changed since its last writing; true when there was nothing
// to do or the compilation succeeded. The status text tells the outcome.
bool SaveAndCompileModule();
