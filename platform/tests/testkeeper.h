#pragma once
#include <string>

// Once per test program, before it starts any process: a mark in its environment, which what it starts
// inherits, and a keeper that ends every process with that mark once the program has ended, however it
// ends (keeper.cpp). It first removes what test programs that ended with their keeper left
// (testfolder.h). Every test program starts it as its tests begin; a program that is not one of the
// suite's test programs calls it itself. False when the keeper cannot be started.
bool StartTestKeeper();

// The variable that holds the mark: "<pid>.<start time>" of the program.
inline constexpr char TestProgramVariable[] = "KPLC_TEST_PROGRAM";

// The temporary folders of a test program are named this, the program's mark and "-": its keeper removes
// what the program leaves there.
inline const std::string TestFolderPrefix = "/tmp/kplc-test-";

// A new folder of the test program's own: TestFolderPrefix, its mark, "-", what and "-" unless what is
// "", then six random characters; "" when it cannot be made. Should the program end without removing it,
// its keeper does.
std::string MakeTestFolder(const std::string& what);
