// The creation dialog POSSIBLEVAR: a global variable of a type chosen from the list, its size, initial
// value and comment, or a numbered series of such variables, inserted into the global-variable unit.
#include "ide/globals/createvar.h"
#include "ide/globals/dialogkit.h"
#include "ide/globals/globalsforms.h"
#include "platform/codepage.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/newvar.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "POSSIBLEVAR";

// The type list's items and their type codes.
constexpr struct {
  const char* text;
  uint8_t type;
} Types[] = {
    {FrenchText("Boolean (1 Bit)"), 3},     {FrenchText("Byte    (8 Bits)"), 7},
    {FrenchText("Word    ( 16 Bits)"), 20}, {FrenchText("Integer ( 32 Bits)"), 4},
    {FrenchText("Real    ( Flottant)"), 5}, {FrenchText("String  ( Chaines)"), 9},
};

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

uint8_t ChosenType() {
  if (!SelectFormObject("Combo1")) return Types[0].type;
  int index = GetObjectItemIndex();
  return index >= 0 && index < int(std::size(Types)) ? Types[index].type : Types[0].type;
}

void Opening() {
  NewVarCreated = false;
  SetObjectTextOf("Edit1", NewVarName);
  SetObjectTextOf("Edit2", "");
  // Typing starts in the name, whichever field had the focus when the dialog last closed.
  if (SelectFormObject("Edit1")) SelectObjectText(0, int(NewVarName.size()));
  ResetUpDown("Window1");
  ResetUpDown("Window2");
  if (SelectFormObject("Combo1") && GetObjectItemCount() == 0)
    for (const auto& t : Types) AddObjectItem(Translate(platform::utf8ToWide(t.text)));
}

void Pass() {
  if (FirstPassFlag) Opening();
  NewVarType = ChosenType();
  SetShown("Switch1", NewVarType == 3);
  SetShown("Text3", NewVarType != 3);
  SetShown("Edit3", NewVarType != 3);
  ShowNumber("Value1", UpDownPosition("Window1"));
  ShowNumber("Value2", UpDownPosition("Window2"));
}

void Accept() {
  int series = 1;
  AcceptNewVar(
      true,
      [&series](VarDeclaration& d) {
        d.type = ChosenType();
        d.trueValue = Checked("Switch1");
        d.initial = d.type == 3 ? "" : ObjectText("Edit3");
        series = UpDownPosition("Window2");
      },
      [&series](const std::string& line, std::string& error) {
        return InsertNumberedDeclarations(line, series, error);
      });
}

// The hourglass shows from the press until the dialog has finished, in a message or the insertion.
void OkButton() {
  if (!ObjectClicked() && GetKeyCode() != KeyEnter) return;
  BeginWaitCursor();
  Accept();
  EndWaitCursor();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitPossibleVarForm() {
  RegisterRunComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Combo1", Pass);
  Bind("Button2", OkButton);
  Bind("Button1", CancelNewVar);
  return true;
}

void FreePossibleVarForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
}

HmiForm* PossibleVarForm() { return form; }
