#pragma once
#include <string>

// Once per test program, before it starts any process: a mark in its environment, which what it starts
// inherits, and a keeper that ends every process with that mark once the program has ended, however it
// ends (keeper.cpp). Every test program starts it as its tests begin; a program that is not one of the
// suite's test programs calls it itself. False when the keeper cannot be started.
bool StartTestKeeper();

// The temporary folders of a test program (isolated.h) are named this, the program's mark and "-": its
// keeper removes what the program leaves there.
inline const std::string TestFolderPrefix = "/tmp/kplc-test-";

