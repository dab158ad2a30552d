#pragma once
// The program's windows as one group for an X11 window manager.
class QWidget;

// The window, owned by the program's main window, is kept above the program's windows as a window of
// their group rather than as a dialog of the main window alone: the window manager then minimises it
// by itself, where it would minimise the main window along with it. Nothing off X11.
void KeepAboveGroup(QWidget* window);
