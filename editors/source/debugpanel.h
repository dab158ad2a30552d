#pragma once
// The key panel of the debugger: once after the debugger attaches, the first stop shows the panel form
// "AIDEBP" (the keys F7, F8 and F9) just above the editor that stopped.
class TColMemo;

// When DebugPanelRequest is set and the panel form is loaded: focuses the editor, places the panel with
// its bottom edge on the editor's top-left corner and its left edge at that corner, shows it and clears
// the request. Without the form nothing happens and the request stays.
void ShowDebugPanel(TColMemo& editor);
