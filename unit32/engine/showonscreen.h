#pragma once
// Showing a window so that it is painted on the screen although no event loop runs yet.
class QWidget;

// Shows the window. Before the application loop runs, the window system's exposure of a window that
// has just been shown arrives some moments later (once the window manager has framed and mapped it),
// and nothing would handle it, so nothing would paint the window, until the loop begins: then the
// showing waits for that exposure, which paints the window, at most ExposureWaitMs, handling no user
// input meanwhile.
void ShowOnScreen(QWidget* window);

constexpr int ExposureWaitMs = 1000;
