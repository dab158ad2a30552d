#pragma once
// The grafcet window's find and replace dialogs on its grid.
class GrafcetView;
class TUniFindDialog;

void FindInGrafcet(GrafcetView& view, TUniFindDialog& dialog);
void ReplaceInGrafcet(GrafcetView& view, TUniFindDialog& dialog, bool all);
