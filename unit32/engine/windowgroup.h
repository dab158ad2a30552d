#pragma once
// The program's windows as one group for an X11 window manager.
class QWidget;

// The window, owned by the program's main window, is kept above the program's windows as a window of
// their group rather than as a dialog of the main window alone: the window manager then minimises it
// by itself, where it would minimise the main window along with it. Called each time the window shows;
// off X11 the window manager is told nothing.
void KeepAboveGroup(QWidget* window);
// Whether the window is one of those: it goes with the main window when that one is minimised, and
// below a box.
bool KeptAboveGroup(const QWidget* window);
// Shows the window (a find dialog) kept above the group, in front.
void ShowAboveGroup(QWidget* window);

// While one lives, a box is up: the windows kept above the group are the main window's own again. The
// window manager keeps a window of the group above every other window of the group, a box too; a box
// among the main window's own windows is stacked above them.
class BoxAboveGroup {
 public:
  BoxAboveGroup();
  ~BoxAboveGroup();
  BoxAboveGroup(const BoxAboveGroup&) = delete;
  BoxAboveGroup& operator=(const BoxAboveGroup&) = delete;
};
