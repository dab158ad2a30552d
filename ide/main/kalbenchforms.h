#pragma once
// Every form unit of the environment, in link order: the main window first, its editor windows as
// children of its area, then the dialogs and tool windows. The program and its window tests start
// and free the same set.

// Runs the units' initialisations after the link table, the loader and the project folders are set
// up; false (with a message on stderr) when the main window cannot be built.
bool InitKalbenchForms();
// The units' exits in reverse order; the language choice's last, as its exit may start the program again.
void FreeKalbenchForms();
