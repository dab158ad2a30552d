#pragma once
// Print title-block settings, read from Cartouche.Cfg: top and left margins and title-block height in
// millimetres, and whether the block is printed at the top of the page.
#include <cstdint>

extern int32_t CartoucheTop;     // line 1
extern int32_t CartoucheLeft;    // line 2
extern int32_t CartoucheHeight;  // line 3
extern bool CartoucheAtTop;      // line 4 is "Top"

// Reads <ProjectFolder>/Prints/Cartouche.Cfg, else <ProgramFolder>/Modules/Cartouche.Cfg; nothing
// changes when neither exists. A missing line counts as empty.
void LoadCartoucheSettings();
