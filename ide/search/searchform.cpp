// The search window RECHERCHER over the search unit. Button4 asks for a search, run in the next cycle
// with the texts of Combo1 (what) and Combo2 (a scope of the project or a search pattern).
#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <string>

#include "ide/search/filesearch.h"
#include "ide/search/searchform.h"
#include "platform/codepage.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "RECHERCHER";
constexpr int16_t KeyEscape = 27;

// Pairs an entry of Combo2 with a file mask. The item is kept as its French source text and goes
// through Translate both when the list is filled and when a choice is compared, so the two sides
// agree.
struct Scope {
  const char16_t* item;
  const char* mask;
};
constexpr Scope Scopes[] = {
    {FrenchText(u"Librairies"), "*.pas"}, {FrenchText(u"Ladders"), "*.lad"},      {FrenchText(u"Grafcets"), "*.Gr7"},
    {FrenchText(u"Modules"), "*.MF"},     {FrenchText(u"Tout le projet"), "*.*"},
};

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
// Set by the pass that sees the click and cleared by the next pass of the handler, which runs the
// search.
bool requested = false;
bool searching = false;
// Stays true for the rest of a search, so each later progress call also answers false.
bool escaped = false;

// The search pattern of Combo2's text: a scope's mask in the project folder, else the text itself.
std::string SearchPatternOf(const std::u16string& text) {
  for (const Scope& scope : Scopes)
    if (text == Translate(scope.item)) return ProjectFolder + "/" + scope.mask;
  return platform::wideToAnsi(text);
}

// The text joins the combo's list when no item equals it, without regard to case.
void Remember(const std::u16string& text) {
  if (!text.empty() && !ObjectHasItem(text)) AddObjectItem(text);
}

// Shows the path being searched and lets messages through; false once Escape was pressed in the window.
bool ShowProgress(const std::string& path) {
  // The caller's form and object are put back below, because selecting Text3 moves both globals.
  HmiForm* caller = CurrentForm;
  HmiObject* object = CurrentObject;
  CurrentForm = form;
  if (SelectFormObject("Text3")) SetObjectText(QString::fromStdString(path).toStdU16String());
  CurrentForm = caller;
  CurrentObject = object;
  // The search runs inside one handler call, so without this an Escape typed meanwhile would not
  // reach LiveInput.
  QCoreApplication::processEvents();
  if (LiveInput.keyCode == KeyEscape && LiveInput.keyForm == form) escaped = true;
  return !escaped;
}

void RunSearch() {
  if (!SelectFormObject("Combo1")) return;
  const std::u16string text = GetComboText();
  Remember(text);
  if (!SelectFormObject("Combo2")) return;
  const std::u16string where = GetComboText();
  // Scope names are already offered by ScopeCombo; only other text, such as a typed folder, goes
  // to Remember.
  bool scope = false;
  for (const Scope& s : Scopes) scope = scope || where == Translate(s.item);
  if (!scope) Remember(where);

  SearchText = platform::wideToAnsi(text);
  SearchPattern = SearchPatternOf(where);
  SearchProgress = ShowProgress;
  searching = true;
  escaped = false;
  BeginWaitCursor();
  RunFileSearch();
  EndWaitCursor();
  searching = false;
  // The callback works on this window, so it is withdrawn before another user of the search unit
  // can run one.
  SearchProgress = nullptr;

  if (!SelectFormObject("ListBox1")) return;
  // The header takes SearchText after the run, not the typed text: with case ignored, "motor" is
  // listed as "== MOTOR". Nothing is cleared first, so searches accumulate.
  AddObjectItem(u"== " + platform::ansiToWide(SearchText) + u" ================");
  for (const std::string& path : SearchResults) AddObjectItem(QString::fromStdString(path).toStdU16String());
}

void SearchButton() {
  // ShowProgress processes events in mid-search, so a pass arriving then must not start a second
  // search.
  if (searching) return;
  if (requested) {
    // Cleared before the run, so one click gives one search.
    requested = false;
    RunSearch();
  } else if (ObjectClicked()) {
    requested = true;
  }
}

void ScopeCombo() {
  // A combo that already holds items keeps them, so the scopes are not added twice.
  if (!FirstPassFlag || GetComboCount() > 0) return;
  for (const Scope& scope : Scopes) AddObjectItem(Translate(scope.item));
}

void CaseSwitch() { SearchIgnoreCase = !IsObjectChecked(); }

void FolderButton() {
  if (!ObjectClicked() || !SelectFormObject("Combo2")) return;
  QString folder = QString::fromStdU16String(GetComboText());
  if (!PromptFolder(QString::fromStdU16String(Translate(u"Selection Répertoire")), folder)) return;
  SelectFormObject("Combo2");
  // The added mask asks for all files; a bare folder would search only its .pas files.
  SetComboText((folder + "/*.*").toStdU16String());
}

void ClearButton() {
  if (ObjectClicked() && SelectFormObject("ListBox1")) ClearObjectItems();
}

void ExploreButton() {
  if (ObjectClicked()) QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(ProjectFolder)));
}

void ProgressText() {
  if (FirstPassFlag) SetObjectText(u"");
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitSearchForm() {
  RegisterRunComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Combo2", ScopeCombo);
  Bind("Switch1", CaseSwitch);
  Bind("Button3", FolderButton);
  Bind("Button4", SearchButton);
  Bind("Button1", ClearButton);
  Bind("Button2", ExploreButton);
  Bind("Text3", ProgressText);
  return true;
}

// Besides the form, this drops its bindings and a pending request, so a later InitSearchForm
// starts afresh.
void FreeSearchForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  requested = searching = escaped = false;
}

HmiForm* SearchForm() { return form; }
