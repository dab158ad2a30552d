/*
 * Shows the user parameters of one station row as named values in a grid and writes each typed or
 * chosen value back into the row's parameter bytes. OpenParamForm has to come first: it sets the
 * shared station pointer, picks the head or the module form and fills its grid from the GSD file.
 * From then on the form's passes take typed numbers in GridPass and picked texts in ListPass, and
 * both change a copy of the bytes that Store puts back into the record. The identity form works on
 * the same station, shows values of its GSD file and edits its slave interval.
 */
#include "tools/profiset/paramforms.h"

#include <QString>
#include <array>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tools/profiset/gsd/gsdparams.h"
#include "tools/profiset/gsd/gsdread.h"
#include "tools/profiset/slavetable.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/grid/cellchoicelist.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr int KeyEscape = 27;
constexpr int GridOptions = 4239;
// The order matches the switches of the identity form: entry 0 is shown by Switch1, entry 8 by
// Switch9.
constexpr const char* Rates[] = {"9.6_supp", "19.2_supp",  "93.75_supp", "187.5_supp", "500_supp",
                                 "1.5M_supp", "3M_supp", "6M_supp", "12M_supp"};

// Not owned: it points at the record given to OpenParamForm, which has to outlive the use of the
// forms. It is null before the first opening and after FreeParamForms.
SlaveRecord* station = nullptr;  // the current station row
// Shared by both parameter forms and read again by each Fill; a definition's textRef is the index.
PrmTextLists textLists;

std::u16string Wide(const std::string& ansi) { return platform::ansiToWide(ansi); }
std::string Ansi(const std::u16string& text) { return platform::wideToAnsi(text); }

// One parameter form: its unit state and the definitions of its grid rows (row = definition + 1).
struct ParamForm {
  const char* name;
  bool head;
  HmiForm* form = nullptr;
  ObjectList objects{};
  HandlerList handlers{};
  std::vector<PrmData> rows{};  // index = grid row
  // Byte offset of each row's parameter, or -1 for rows that hold none, which is what Defined
  // tests.
  std::vector<int> offsets{};
  int listRow = -1;  // the row whose texts the value chooser holds
};
ParamForm headForm{"PARAMTETE", true}, moduleForm{"PARAMMODULE", false};

struct InfoForm {
  HmiForm* form = nullptr;
  ObjectList objects;
  HandlerList handlers;
} info;

// Writes the bytes back as the record's parameter text; refused (false, told) past a short string.
bool Store(const ParamBytes& bytes) {
  std::optional<std::string> text = bytes.Text();
  if (!text) {
    PromptMessage(QString::fromStdU16String(Translate(u"Erreur")),
                  QString::fromStdU16String(Translate(u"Texte de paramètres trop long")), MessageBoxOk | MessageBoxStop);
    return false;
  }
  station->SetParamText(*text);
  return true;
}

// Builds a new copy from the record at each call, so a change to it counts only once Store has
// accepted it.
ParamBytes Bytes() { return ParamBytes(station->ParamText(), station->ParamCount()); }

void Fill(ParamForm& f) {
  if (!station || !SelectFormObject("Window1")) return;
  SetGridRedraw(false);
  ClearGrid();
  SetCellText(1, 0, Translate(u"Intitulé"));
  SetCellText(2, 0, Translate(u"Valeur"));
  const std::string path = station->GsdPath();
  ReadPrmTextTables(path, textLists);
  const std::vector<PrmRef> refs =
      f.head ? ListExtUserPrmDataRefs(path) : ListModulePrmDataRefs(path, station->Description());
  // One row for the titles and one blank row at the end. Two references give 4 rows, of which row
  // 3 keeps offset -1 and cannot be edited.
  SetRowCount(int(refs.size()) + 2);
  f.rows.assign(refs.size() + 2, PrmData());
  f.offsets.assign(refs.size() + 2, -1);
  // The rows now belong to another record or file, so GridPass must load the value chooser again
  // even if the focus is on the same row number.
  f.listRow = -1;
  const bool saved = TranslationOn;
  // The head's names and values are written with translation off. The flag is shared with the rest
  // of the program, so the saved state is put back after the loop.
  if (f.head) TranslationOn = false;
  const ParamBytes bytes = Bytes();
  for (size_t i = 0; i < refs.size(); ++i) {
    const int row = int(i) + 1;
    PrmData d = ReadExtUserPrmData(path, refs[i].reference);
    f.rows[size_t(row)] = d;
    f.offsets[size_t(row)] = refs[i].offset;
    SetCellText(0, row, Wide(std::to_string(refs[i].offset)));
    SetCellText(1, row, Wide(d.name));
    if (d.textRef < 0) {
      std::optional<long long> v = bytes.Read(refs[i].offset, d.kind);
      SetCellKind("", 2, row);
      SetCellText(2, row, v ? Wide(std::to_string(*v)) : u"Error");
    } else {
      SetCellKind("CONTROL", 2, row);
      SetCellData(2, row, "ListBox1");
      SetCellText(2, row, Wide(PrmValueText(bytes, refs[i].offset, d, textLists)));
    }
  }
  TranslationOn = saved;
  SetGridRedraw(true);
  // The cells written above count as changes of the grid; left pending, they would be handled by
  // the next GridPass as typed values.
  TakeGridModified();
}

// Bound to Button1 of all three forms, so Escape closes each of them just as a click does.
void CloseButton() {
  if (ObjectClicked() || GetKeyCode() == KeyEscape) CloseCurrentForm();
}

// A grid row of a parameter the GSD file defines.
bool Defined(const ParamForm& f, int row) { return row > 0 && row < int(f.rows.size()) && f.offsets[size_t(row)] >= 0; }
// A parameter without a table of texts: its value is typed, the others are chosen in the value chooser.
bool Typed(const ParamForm& f, int row) { return Defined(f, row) && f.rows[size_t(row)].textRef < 0; }

// The first pass only builds the grid. Later passes set the hint, load the value chooser for the
// focused row and last take a typed value into the record.
void GridPass(ParamForm& f) {
  if (!SelectFormObject("Window1")) return;
  if (FirstPassFlag) {
    if (!dynamic_cast<TQlGrid*>(CurrentObject)) CreateGrid(3, 40, 1, 1);
    SetGridOptions(GridOptions);
    // The rule holds a reference to the form's state, so it follows the rows of each later Fill
    // without being set again.
    SetEditableCells([&f](int, int row) { return Typed(f, row); });
    SetColWidth(0, 20);
    SetColWidth(1, 200);
    SetColWidth(2, 200);
    return;
  }
  int col = 0, row = 0;
  GetCurrentCell(col, row);
  const bool defined = Defined(f, row);
  const PrmData d = defined ? f.rows[size_t(row)] : PrmData();
  std::u16string hint;
  if (Typed(f, row) && d.kind >= PrmUnsigned8 && d.kind <= PrmUnsigned32)
    hint = Wide("Min=" + std::to_string(d.min) + "  Max=" + std::to_string(d.max));
  const bool saved = TranslationOn;
  if (f.head) TranslationOn = false;
  SetObjectHint(hint);
  TranslationOn = saved;
  // The value chooser holds the texts of the focused value's table before any gesture (arrow, double
  // click, F4, Alt+Down) drops it down; dropped down already with another row's texts, it is placed again.
  if (defined && d.textRef >= 0 && d.textRef < PrmTextTables && col == 2 && row != f.listRow &&
      !GetCellText(2, row).empty()) {
    const std::u16string shown = GetCellText(2, row);
    auto* grid = dynamic_cast<TQlGrid*>(CurrentObject);
    if (SelectFormObject("ListBox1")) {
      CellChoicePicked();  // an item picked among the texts replaced now is no choice
      ClearObjectItems();
      for (const PrmText& item : textLists[size_t(d.textRef)]) AddObjectItem(Wide(item.text));
      SelectItemByPrefix(shown, -1);
      f.listRow = row;
    }
    SelectFormObject("Window1");
    if (grid && grid->DropDownShown) grid->ShowDropDown();
  }
  if (TakeGridModified()) {
    // The row is taken from the reported change and not from the focus, which may already have
    // moved on.
    const int r = LastChangedRow();
    if (!Typed(f, r)) return;
    const PrmData& e = f.rows[size_t(r)];
    const std::string typed = Ansi(GetCellText(2, r));
    // Text that is not wholly a number falls back to the minimum. With limits 10 and 255, "12x"
    // converts only 2 of its 3 characters and gives 10, an empty cell makes std::stoll throw and
    // also gives 10, and "300" is clamped to 255.
    long long value = e.min;
    try {
      size_t used = 0;
      long long v = std::stoll(typed, &used);
      if (used == typed.size()) value = v;
    } catch (...) {
    }
    value = std::max(e.min, std::min(e.max, value));
    ParamBytes bytes = Bytes();
    if (bytes.Write(f.offsets[size_t(r)], e, value) && Store(bytes)) {
      SetCellText(2, r, Wide(std::to_string(value)));
    } else {
      // Write or Store refused, so the record still holds its former bytes; the cell is set back
      // to the value read from them.
      std::optional<long long> v = Bytes().Read(f.offsets[size_t(r)], e.kind);
      SetCellText(2, r, v ? Wide(std::to_string(*v)) : u"Error");
    }
    TakeGridModified();
  }
}

void ListPass(ParamForm& f) {
  if (FirstPassFlag) {
    HideObject();
    return;
  }
  if (!CellChoicePicked()) return;
  // Index and text are read while the list is still the current object; selecting the grid below
  // changes that.
  const int index = GetObjectItemIndex();
  const std::u16string text = GetSelectedItemText();
  if (!SelectFormObject("Window1")) return;
  int col = 0, row = 0;
  GetCurrentCell(col, row);
  if (!Defined(f, row)) return;
  const PrmData& d = f.rows[size_t(row)];
  // The chooser was filled in the order of the table, so the item's position finds its value: if
  // the second text stands for 1000, index 1 writes 1000.
  std::optional<long long> value = PrmListValue(d, textLists, index);
  ParamBytes bytes = Bytes();
  if (!value || !bytes.Write(f.offsets[size_t(row)], d, *value) || !Store(bytes)) return;
  SetCurrentCellText(text);
  CloseGridEditor();
  TakeGridModified();
}

void InfoButton() {
  if (!ObjectClicked()) return;
  OpenInfoForm();
  ShowFormModal("INFOTETE");
}

// The task and the handlers keep a reference to f, so f has to live as long as they are
// registered; the two file-level forms do.
bool LoadParamForm(ParamForm& f) {
  if (!LoadForm(f.name, 0, f.form)) return false;
  RegisterTask(f.name, f.objects, [&f] { FormTaskPass(f.form, f.objects); }, f.form);
  auto bind = [&f](const char* name, std::function<void()> handler) {
    BindObjectEvent(f.objects, f.handlers, f.form, name, std::move(handler), EventAlways);
  };
  bind("Button1", CloseButton);
  if (f.head) bind("Button2", InfoButton);
  bind("Window1", [&f] { GridPass(f); });
  bind("ListBox1", [&f] { ListPass(f); });
  return true;
}

void FreeParamForm(ParamForm& f) {
  delete f.form;
  f.form = nullptr;
  f.objects.clear();
  f.handlers.clear();
  f.rows.clear();
  f.offsets.clear();
}

void IntervalEdit() {
  if (!station || FirstPassFlag || !ObjectChanged()) return;
  ClearObjectChanged();
  // The value is rounded before it is tested: 0.4 becomes 0 and is replaced by 10, in the record
  // and on the form.
  long long v = std::llround(double(GetObjectValue()));
  if (v <= 0) {
    v = 10;
    SetObjectValue(10);
  }
  station->SetMinSlaveInterval(int(std::min<long long>(v, 32767)));
}

}  // namespace

bool InitParamForms() {
  if (!LoadParamForm(headForm) || !LoadParamForm(moduleForm)) return false;
  if (!LoadForm("INFOTETE", 0, info.form)) return false;
  RegisterTask("INFOTETE", info.objects, [] { FormTaskPass(info.form, info.objects); }, info.form);
  BindObjectEvent(info.objects, info.handlers, info.form, "Button1", CloseButton, EventAlways);
  BindObjectEvent(info.objects, info.handlers, info.form, "Edit1", IntervalEdit, EventAlways);
  return true;
}

void FreeParamForms() {
  FreeParamForm(headForm);
  FreeParamForm(moduleForm);
  delete info.form;
  info.form = nullptr;
  info.objects.clear();
  info.handlers.clear();
  station = nullptr;
}

HmiForm* ParamHeadForm() { return headForm.form; }
HmiForm* ParamModuleForm() { return moduleForm.form; }
HmiForm* InfoHeadForm() { return info.form; }

void OpenParamForm(SlaveRecord& record) {
  station = &record;
  ParamForm& f = record.Head() ? headForm : moduleForm;
  WithFormCurrent(f.form, [&f] {
    if (!FindFormComponent(f.form, "Window1") || !dynamic_cast<TQlGrid*>(FindFormComponent(f.form, "Window1"))) {
      // The grid is built by the form's first pass.
      SingleFormPass = true;
      FormTaskPass(f.form, f.objects);
      SingleFormPass = false;
    }
    // Filled at each opening, since the form is kept and the last one may have shown another
    // station.
    Fill(f);
  });
}

void OpenInfoForm() {
  if (!station) return;
  WithFormCurrent(info.form, [] {
    const std::string path = station->GsdPath();
    bool missing = false;
    for (int k = 0; k < 9; ++k) {
      const bool on = ReadGsdFlagLine(path, Rates[k], &missing);
      // All nine reads meet the same file, so its absence is told once, at the first. The loop
      // goes on and leaves the switches unchecked.
      if (missing && k == 0) {
        const bool saved = TranslationOn;
        TranslationOn = false;
        PromptMessage(QString::fromStdU16String(TranslateAlways(u"Erreur")),
                      QString::fromStdString(path) + " " + QString::fromStdU16String(TranslateAlways(u"Non Trouvé")),
                      MessageBoxOk | MessageBoxInformation);
        TranslationOn = saved;
      }
      if (SelectFormObject("Switch" + std::to_string(k + 1))) on ? CheckObject() : UncheckObject();
    }
    const char* keys[] = {"Vendor_Name", "Model_Name", "Ident_Number", "GSD_Revision"};
    for (int k = 0; k < 4; ++k)
      if (SelectFormObject("Text" + std::to_string(k + 5)))
        SetObjectText(Wide(ReadGsdValue(path, keys[k]).value_or("????")));
    if (SelectFormObject("Edit1")) {
      SetObjectValue(station->MinSlaveInterval());
      // Setting the value marks the edit as changed, and IntervalEdit would store it as if it had
      // been typed.
      ClearObjectChanged();
    }
  });
}
