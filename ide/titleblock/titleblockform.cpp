// The print layout window CARTOUCHE. Each opening loads the settings (the project's file, else the
// program's default); the fields and their up-down controls are read every cycle into the sample page,
// whose lines follow at once.
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>
#include <string>

#include "ide/titleblock/pagesample.h"
#include "ide/titleblock/titleblockfile.h"
#include "ide/titleblock/titleblockform.h"
#include "unit32/components/runcomponents.h"
#include "unit32/components/supdown.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/project/cartouche.h"
#include "unit32/project/editorstate.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/savequestion.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "CARTOUCHE";
constexpr int MenuSave = 10, MenuQuit = 11;
constexpr int16_t KeyF2 = 113;
constexpr KeyChord SaveKey{83, true};  // saves the title block, not the diagram in front

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
QScrollArea* scroller = nullptr;
PageSample* sample = nullptr;
int zoom = 100;  // percent, kept from one opening to the next

// What was last loaded or saved, to tell a change.
struct Saved {
  long top = 0, left = 0, height = 0;
  bool atTop = false;
} saved;

// A field, its up-down control and the value they hold.
struct Field {
  const char* edit;
  const char* updown;
  double PageSample::*value;
  int lastPosition = -1;
};
Field fields[] = {{"Edit1", "Window6", &PageSample::Left}, {"Edit2", "Window5", &PageSample::Top},
                  {"Edit3", "Window7", &PageSample::BlockHeight}};

SUpDown* UpDown(const char* name) { return SelectFormObject(name) ? dynamic_cast<SUpDown*>(GetRunObject()) : nullptr; }

// The values shown, as the file holds them.
Saved Shown() {
  return {std::lround(sample->Top), std::lround(sample->Left), std::lround(sample->BlockHeight), sample->BlockAtTop};
}

bool Changed() {
  const Saved shown = Shown();
  return shown.top != saved.top || shown.left != saved.left || shown.height != saved.height || shown.atTop != saved.atTop;
}

void Save() {
  if (!sample) return;
  BeginWaitCursor();
  const Saved written = Shown();
  if (SaveTitleBlockSettings(int(written.top), int(written.left), int(written.height), written.atTop)) saved = written;
  EndWaitCursor();
}

void SetZoom(int percent) {
  if (!sample) return;
  zoom = percent;
  BeginWaitCursor();
  scroller->horizontalScrollBar()->setValue(0);
  scroller->verticalScrollBar()->setValue(0);
  sample->SetZoom(percent);
  EndWaitCursor();
}

void Open() {
  LoadCartoucheSettings();
  if (!sample) {
    QWidget* host = GetObjectHandle();
    if (!host) return;
    scroller = new QScrollArea(host);
    sample = new PageSample(PreviewPageMetrics());
    scroller->setWidget(sample);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
  }
  sample->Top = CartoucheTop;
  sample->Left = CartoucheLeft;
  sample->BlockHeight = CartoucheHeight;
  sample->BlockAtTop = CartoucheAtTop;
  saved = {CartoucheTop, CartoucheLeft, CartoucheHeight, CartoucheAtTop};
  SetZoom(zoom);
}

// Window2, the page: opened with the settings; the closing question.
void PageHandler() {
  if (FirstPassFlag) {
    Open();
    return;
  }
  if (!sample) return;
  // Asked as the window hides and as the environment's quit is announced, where the work may still stay.
  // No drops the change as the window hides (the next opening reloads the settings); the quit asks once and
  // leaves the change until the program ends, as a quit that another window abandons must. A question
  // closed without an answer or a save that failed keeps the window and its change, and abandons the quit.
  const bool hiding = form->ClosingInProgress, quitting = PendingQuitRequest && !ClosingPassFlag;
  if (!hiding) form->CloseAllowed = true;
  if (hiding || quitting || ClosingPassFlag) {
    if (Changed()) {
      auto mayGo = [] {
        const int answer = AskYesNo("Données d'impression changées", "Voulez vous sauvegarder ?");
        if (WorkMayGo(answer, [] {
              Save();
              return !Changed();
            }))
          return true;
        KeepWork(form);
        return false;
      };
      if (!(hiding ? mayGo() : WorkMayGoForQuit(form, mayGo))) return;
      if (hiding) saved = Shown();
    }
    if (!quitting) return;
  }
  if (MenuCommandId == MenuSave || KeyTyped(SaveKey)) Save();
  if (MenuCommandId == MenuQuit) CloseCurrentForm();
  if (GetKeyCode() == KeyF2) {
    sample->HideBlock = !sample->HideBlock;
    if (SelectFormObject("Button6")) SetObjectPressed(sample->HideBlock);
  }
  sample->update();
}

// A field shows the stored value when the window opens, a new position of its up-down control when
// that moves, and is read back every cycle.
void FieldHandler(Field& field) {
  if (!sample || ClosingPassFlag) return;
  SUpDown* updown = UpDown(field.updown);
  if (FirstPassFlag) {
    const long value = std::lround(sample->*field.value);
    if (updown) updown->SetPosition(int(value));
    field.lastPosition = updown ? updown->Position() : -1;
    if (SelectFormObject(field.edit)) SetObjectText(QString::number(value).toStdU16String());
    return;
  }
  if (updown && updown->Position() != field.lastPosition) {
    field.lastPosition = updown->Position();
    if (SelectFormObject(field.edit)) SetObjectText(QString::number(field.lastPosition).toStdU16String());
  }
  if (SelectFormObject(field.edit)) sample->*field.value = double(GetObjectValue());
}

// "Haut": the title block's place; a change scrolls it into view.
void TopSwitch() {
  if (!sample || ClosingPassFlag) return;
  if (FirstPassFlag) {
    sample->BlockAtTop ? CheckObject() : UncheckObject();
    return;
  }
  const bool atTop = IsObjectChecked();
  if (atTop == sample->BlockAtTop) return;
  sample->BlockAtTop = atTop;
  scroller->verticalScrollBar()->setValue(atTop ? 0 : 10000);
}

void HideButton() {
  if (ObjectClicked() && sample) sample->HideBlock = !sample->HideBlock;
  if (sample) SetObjectPressed(sample->HideBlock);
}

void SaveButton() {
  if (FirstPassFlag) SetObjectHint(u"Sauver Configuration");
  if (ObjectClicked()) Save();
}

template <int Percent>
void ZoomButton() {
  if (ObjectClicked()) SetZoom(Percent);
}

void Bind(const char* name, std::function<void()> handler) {
  BindObjectEvent(objects, handlers, form, name, std::move(handler), EventAlways);
}

}  // namespace

bool InitTitleBlockForm() {
  RegisterRunComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  form->OwnKeys = {SaveKey};
  Bind("Window2", PageHandler);
  for (Field& field : fields) Bind(field.edit, [&field] { FieldHandler(field); });
  Bind("Switch1", TopSwitch);
  Bind("Button6", HideButton);
  Bind("Button5", SaveButton);
  Bind("Button1", ZoomButton<10>);
  Bind("Button2", ZoomButton<25>);
  Bind("Button3", ZoomButton<50>);
  Bind("Button4", ZoomButton<100>);
  return true;
}

void FreeTitleBlockForm() {
  delete form;
  form = nullptr;
  scroller = nullptr;
  sample = nullptr;
  zoom = 100;
  objects.clear();
  handlers.clear();
  for (Field& field : fields) field.lastPosition = -1;
}

HmiForm* TitleBlockForm() { return form; }
PageSample* TitleBlockPage() { return sample; }
