/*
 * Turns a find dialog's texts into an ANSI GrafSearch and runs it on the view's grid.
 */
#include "editors/grafcet/view/grafviewsearch.h"

#include "editors/grafcet/grafsearch.h"
#include "editors/grafcet/view/grafcetview.h"
#include "editors/uniedit/finddialogs.h"
#include "platform/codepage.h"

namespace {

// The closing callback holds the dialog by reference, so the result must not outlive it.
GrafSearch SearchOf(TUniFindDialog& dialog) {
  return {platform::wideToAnsi(dialog.FindText()), platform::wideToAnsi(dialog.ReplaceText()),
          [&dialog] { dialog.close(); }};
}

}  // namespace

void FindInGrafcet(GrafcetView& view, TUniFindDialog& dialog) { FindInGrafcet(view.Grid(), SearchOf(dialog)); }

void ReplaceInGrafcet(GrafcetView& view, TUniFindDialog& dialog, bool all) {
  ReplaceInGrafcet(view.Grid(), SearchOf(dialog), all);
}
