#pragma once
// The main window's page-counter figure: print and preview show the number of the page being produced.
class FBase;

// Set by the main window on its first pass; nil until then.
extern FBase* PageCounterFigure;

void ShowPageNumber(int page);
