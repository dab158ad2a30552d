/*
 * Looks for a text in the cells, walking them in row order from the one after the grid's
 * SearchCell, and makes the hit the current cell. SearchCell carries the place from call to call:
 * a hit stores itself there, and a failed search sets it to null so that the following one begins
 * at the first cell. Replacing runs on the same walk and edits the cell that each search returns.
 */
#include "editors/grafcet/grafsearch.h"

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projecttext.h"

using grafcet::Cellule;

namespace {

std::string Translated(const std::string& utf8) {
  return platform::wideToUtf8(TranslateAlways(platform::utf8ToWide(utf8)));
}

void ShowNotFound(GrafcetHost& host, const std::string& upperText) {
  std::string caption = Translated("Recherche Variable");
  std::string text = Translated("Variable ") + platform::wideToUtf8(platform::ansiToWide(upperText)) +
                     Translated("  Non Trouvée");
  // The parts are translated already, so translation is off while the host shows them and then
  // returns to its earlier setting.
  bool saved = TranslationOn;
  TranslationOn = false;
  host.ShowInformation(caption, text);
  TranslationOn = saved;
}

// The cell after the cell in row order: its right neighbour, after the last column the next row's first.
Cellule* NextCell(const TCadreGraf& grid, const Cellule* cell) {
  if (!cell) return grid.Cells.empty() ? nullptr : grid.Cells.front().get();
  size_t next = static_cast<size_t>(cell->Index) + 1;
  return next < grid.Cells.size() ? grid.Cells[next].get() : nullptr;
}

}  // namespace

Cellule* FindInGrafcet(TCadreGraf& grid, const GrafSearch& search) {
  std::string wanted = AnsiUpperCase(TrimBlanks(search.Find));
  if (wanted.empty()) return nullptr;
  for (Cellule* c = NextCell(grid, grid.SearchCell); c; c = NextCell(grid, c)) {
    if (AnsiUpperCase(c->Text).find(wanted) == std::string::npos) continue;
    grid.SearchCell = c;
    grid.SetCurrent(c);
    grid.BringIntoView(c);
    grid.Host().Repaint();
    return c;
  }
  if (search.CloseDialog) search.CloseDialog();
  ShowNotFound(grid.Host(), wanted);
  grid.SearchCell = nullptr;
  return nullptr;
}

void ReplaceInGrafcet(TCadreGraf& grid, const GrafSearch& search, bool all) {
  // The deleted length is the trimmed search text's: the blanks typed around it are not in the cell.
  std::string wanted = AnsiUpperCase(TrimBlanks(search.Find));
  // Each search starts behind the previous hit, so the loop ends even when the replacement holds
  // the search text, as with A replaced by AA.
  while (Cellule* c = FindInGrafcet(grid, search)) {
    size_t at = AnsiUpperCase(c->Text).find(wanted);
    c->Text.replace(at, wanted.size(), search.Replace);
    c->Hint = c->Text;
    grid.Modified = true;
    if (!all) break;
  }
  grid.Host().Repaint();
}
