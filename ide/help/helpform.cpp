// The help window HELPWIN: the contents of the help folder in the outline Window4 (node i + 1 is entry
// i), the page in a text browser inside Window3 that opens local files only, back and forward on its
// history, and a search that jumps to the first entry containing a text.
#include <QDir>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <string>

#include "ide/help/helpcontents.h"
#include "ide/help/helpform.h"
#include "platform/codepage.h"
#include "tools/shared/sout.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/components/runcomponents.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "HELPWIN";
constexpr uint32_t TransparentWhite = 0x00FFFFFF;
constexpr int ChapterImage = 0, PageImage = 1;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
HelpContents contents;
QTextBrowser* browser = nullptr;
std::u16string pendingSearch;
bool built = false;

OutlineView* Outline() {
  HmiForm* caller = CurrentForm;
  CurrentForm = form;
  auto* outline = SelectFormObject("Window4") ? dynamic_cast<Sout*>(GetRunObject()) : nullptr;
  CurrentForm = caller;
  if (!outline) return nullptr;
  if (outline->ControlPending) outline->Run();
  return outline->View();
}

// A page opens in the browser; a chapter's folder shows nothing.
void Navigate(const std::string& location) {
  if (!browser || QDir(QString::fromStdString(location)).exists()) return;
  browser->setSource(QUrl::fromLocalFile(QString::fromStdString(location)));
}

void BuildContents(OutlineView& outline) {
  BeginWaitCursor();
  for (const char* image : {"LivFerme", "Toc3", "Livouvert"}) outline.AddImage(image, TransparentWhite);
  contents = BuildHelpContents(HelpPath);
  std::vector<std::string> lines;
  for (const std::u16string& line : contents.lines) lines.push_back(platform::wideToAnsi(line));
  outline.SetLines(lines);
  for (int position = 1; position <= outline.NodeCount(); ++position)
    outline.SetNodeImage(position, outline.HasChildren(position) ? ChapterImage : PageImage);
  EndWaitCursor();
}

// A page node (no children, below a chapter) clicked shows its page.
void NodeClicked() {
  OutlineView* outline = Outline();
  if (!outline) return;
  const int position = outline->SelectedPosition();
  if (position < 1 || size_t(position) > contents.locations.size()) return;
  if (outline->HasChildren(position) || outline->ParentPosition(position) == 0) return;
  Navigate(contents.locations[size_t(position) - 1]);
}

void RunSearch(OutlineView& outline) {
  const int entry = FindHelpEntry(contents, pendingSearch);
  pendingSearch.clear();
  if (entry < 0) return;
  Navigate(contents.locations[size_t(entry)]);
  outline.SelectNode(entry + 1);
}

// Window4: the contents, built once; the pending search.
void ContentsHandler() {
  OutlineView* outline = Outline();
  if (!outline) return;
  if (!built) {
    built = true;
    BuildContents(*outline);
    QObject::connect(outline, &QTreeWidget::itemClicked, outline, [] { NodeClicked(); });
  }
  if (!pendingSearch.empty()) RunSearch(*outline);
}

// Window3: the browser, made once inside the placeholder. Links leave for local files only.
void BrowserHandler() {
  if (browser) return;
  QWidget* host = GetObjectHandle();
  if (!host) return;
  browser = new QTextBrowser(host);
  browser->setOpenLinks(false);
  QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [](const QUrl& link) {
    const QUrl target = browser->source().resolved(link);
    if (target.isLocalFile()) browser->setSource(target);
  });
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser);
}

void SearchEdit() {
  if (EnterPressedInObject()) pendingSearch = GetEditText();
}

void BackButton() {
  if (ObjectClicked() && browser) browser->backward();
}

void ForwardButton() {
  if (ObjectClicked() && browser) browser->forward();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitHelpForm() {
  RegisterRunComponents();
  RegisterToolComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Window3", BrowserHandler);
  Bind("Window4", ContentsHandler);
  Bind("Edit1", SearchEdit);
  Bind("Button1", BackButton);
  Bind("Button2", ForwardButton);
  // One pass of its own, hidden: the contents are built from the help path the main window set.
  HiddenFormPass(form, objects);
  return true;
}

void FreeHelpForm() {
  delete form;
  form = nullptr;
  browser = nullptr;
  objects.clear();
  handlers.clear();
  contents = {};
  pendingSearch.clear();
  built = false;
}

HmiForm* HelpForm() { return form; }

void ShowHelpTopic(const std::u16string& topic) {
  pendingSearch = topic;
  ShowFormByName(FormName);
}
