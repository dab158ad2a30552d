#include "editors/ladder/colours/laddercolourswindow.h"

#include <QPointer>

#include "editors/ladder/view/ladderview.h"
#include "unit32/components/radiob.h"
#include "unit32/components/runcomponents.h"
#include "unit32/components/strackbar.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/laddercolours.h"
#include "unit32/engine/loadform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "COLLADDER";
constexpr int16_t EscapeKey = 27;

QPointer<HmiForm> form;
ObjectList objects;
HandlerList handlers;

uint32_t workBack = 0, workHighlight = 0;  // the colours being edited, stored only by "Sauver"
int red = 0, green = 0, blue = 0;
bool backgroundEdited = true;  // Switch1 "Fond" checked; else the highlight is edited
bool rememberedSelection = false;
bool syncSliders = false;  // the sliders take their positions from the edited colour in this pass

uint32_t EditedColour() { return backgroundEdited ? workBack : workHighlight; }

void SetBackColorOf(const char* name, uint32_t colour) {
  HmiObject* saved = CurrentObject;
  if (SelectFormObject(name)) SetObjectBackColor(colour);
  CurrentObject = saved;
}

// Switch1: which colour is edited; each showing starts from the stored colours, background selected.
void Selection() {
  auto* button = dynamic_cast<RadioB*>(GetRunObject());
  if (!button) return;
  backgroundEdited = button->State();
  syncSliders = false;
  if (FirstPassFlag) {
    button->SetState(true);
    syncSliders = true;
    workHighlight = LadderHighlightColor;
    workBack = LadderBackColor;
    backgroundEdited = true;
    SetBackColorOf("Shade1", workBack);
  } else if (backgroundEdited != rememberedSelection) {
    rememberedSelection = backgroundEdited;
    syncSliders = true;
  }
}

// Window2 to Window4: one component of the edited colour.
void Slider(int& component, int shift) {
  auto* slider = dynamic_cast<STrackBar*>(GetRunObject());
  if (!slider) return;
  if (syncSliders) slider->SetPosition(int(EditedColour() >> shift & 0xFF));
  component = slider->Position();
}

void Save() {
  if (FirstPassFlag) SetObjectHint(u"Sauver Configuration");
  if (GetKeyCode() == EscapeKey) {
    CloseCurrentForm();
    return;
  }
  if (!ObjectClicked()) return;
  LadderHighlightColor = workHighlight;
  LadderBackColor = workBack;
  WriteLadderColours(ProgramFolder);
  for (LadderView* view : LadderGrids) {
    if (!view) continue;
    view->BackColor = workBack;
    view->Repaint();
  }
  CloseCurrentForm();
}

// Shade1: the sliders' colour becomes the edited colour, and the sample's background when it is that.
void Sample() {
  if (syncSliders || FirstPassFlag) return;
  uint32_t colour = uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
  if (backgroundEdited) {
    SetObjectBackColor(colour);
    workBack = colour;
  } else {
    workHighlight = colour;
  }
}

void HighlightedCell() {
  SetObjectBackColor(workHighlight);
  SetObjectForeColor(workHighlight);
}

void Bind(const char* name, std::function<void()> handler) {
  BindObjectEvent(objects, handlers, form, name, std::move(handler), EventAlways);
}

}  // namespace

bool InitLadderColoursWindow() {
  RegisterRunComponents();  // the radio buttons and sliders
  HmiForm* loaded = nullptr;
  if (!LoadForm(FormName, 0, loaded)) return false;
  form = loaded;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  // The handlers run in this order every pass.
  Bind("Switch1", Selection);
  Bind("Window2", [] { Slider(red, 0); });
  Bind("Window3", [] { Slider(green, 8); });
  Bind("Window4", [] { Slider(blue, 16); });
  Bind("Button1", Save);
  Bind("Value1", [] { SetObjectValue(red); });
  Bind("Value2", [] { SetObjectValue(green); });
  Bind("Value3", [] { SetObjectValue(blue); });
  Bind("Shade1", Sample);
  Bind("Rectang1", HighlightedCell);
  Bind("Rectang2", HighlightedCell);
  return true;
}

void FreeLadderColoursWindow() {
  delete form.data();
  form = nullptr;
  objects.clear();
  handlers.clear();
  workBack = workHighlight = 0;
  red = green = blue = 0;
  backgroundEdited = true;
  rememberedSelection = syncSliders = false;
}
