#pragma once
// Calls from the host into code of loaded units, with fault containment.
//
// A fault inside the call (division by zero, access to memory that is not there, an invalid or
// privileged instruction) or a built-in that raises ends that call: CallUnitEntry returns false with
// the error text and the process goes on. IN and OUT instructions of unit code do not fault: they are
// carried out on the port space (portspace.h). Unit code runs only in the i386 build; elsewhere every
// call fails with an error text.
#include <string>

// Calls the code at entry (an init, cycle or final entry: no parameters, no result) with every
// general register saved around it. True when it returned; false with the text of the fault in
// error. Calls may nest (a program calling another's cycle entry); a fault ends the innermost one.
bool CallUnitEntry(const void* entry, std::string& error);

// For built-ins: ends the running unit call with this error text, as a fault would. The built-in's
// own frame must hold nothing that needs destroying. Outside a unit call the process stops.
[[noreturn]] void RaiseRunError(const char* text);

// True on a thread that is inside CallUnitEntry.
bool InUnitCall();
