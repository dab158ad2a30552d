#pragma once
// The key panel of the debugger: every stop while the debugger is attached shows the panel form
// "AIDEBP" (the keys F7, F8 and F9) just above the editor that stopped.
class TColMemo;

// When the panel form is loaded: places the panel with its bottom edge on the editor's top-left corner
// and its left edge at that corner, shows it and focuses the editor. The panel never takes the
// activation: the keys go on reaching the editor. Without the form nothing happens.
void ShowDebugPanel(TColMemo& editor);
// Closes the panel form when it shows.
void CloseDebugPanel();
