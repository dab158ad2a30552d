#pragma once
// Writes the print layout to <ProjectFolder>/Prints/Cartouche.Cfg (top margin, left margin and title
// block height in whole millimetres, then "Top" or "Bottom"); the first save also leaves a copy in
// <ModulesFolder>, where projects without their own file find it. The settings written become the ones
// that previews and prints use.

// False when the project's file could not be written (told to the user). A default copy that cannot
// be made is left out silently: it never fails the save.
bool SaveTitleBlockSettings(int top, int left, int height, bool atTop);
