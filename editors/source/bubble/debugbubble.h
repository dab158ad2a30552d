#pragma once
// The debugger's key-help bubble AIDEBP: the form in the shape of the picture "Bulle", shown above the
// editor where the PLC program stopped (debugpanel.h). Each showing lasts until its display counter
// passes 70 ticks of 100 ms, a click on its close box, or Escape.
class HmiForm;

// Loads the form hidden, registers its task, binds its handlers and skins it; false when the form is
// missing.
bool InitDebugBubble();
void FreeDebugBubble();
HmiForm* DebugBubbleForm();
