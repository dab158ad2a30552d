/*
 * Forwards page numbers to the counter figure, if one is set.
 */
#include "unit32/projectui/pagecounter.h"

#include "unit32/figures/fbase.h"

FBase* PageCounterFigure = nullptr;

void ShowPageNumber(int page) {
  if (PageCounterFigure) PageCounterFigure->SetValue(page);
}
