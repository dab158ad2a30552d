/*
 * Reads and writes the text, value, changed flag and check mark of CurrentObject. The general text
 * functions switch on the object's Kind and pass on to a routine for that kind, which casts
 * CurrentObject again and does nothing if the class does not fit. Both tests are needed, since
 * KindEdit covers TVEdit as well as TVMemo, and a KindXPButton object may still be a figure.
 * Values follow two paths: figures hold a number of their own, while edit fields and combo boxes
 * hold it as text that is formatted and parsed here.
 */
#include "unit32/runvisu/objecttext.h"

#include <QFontMetricsF>

#include "platform/codepage.h"
#include "unit32/components/listview.h"
#include "unit32/controls/tvcheckbox.h"
#include "unit32/controls/tvcombobox.h"
#include "unit32/controls/tvedit.h"
#include "unit32/controls/tvmemo.h"
#include "unit32/controls/tvxpbutton.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/figures/fextension.h"
#include "unit32/figures/valuetext.h"
#include "unit32/files/gestfile.h"

namespace {

template <typename T>
T* CurrentAs() {
  return dynamic_cast<T*>(CurrentObject);
}

// Gives 0 without a current object, so callers can switch on the result without a null test.
uint8_t Kind() { return CurrentObject ? CurrentObject->Kind : 0; }

// The number is parsed as a double, so a long double written as text comes back with double
// precision at most. Text that is no number gives 0.
long double NumberOf(const std::u16string& text) {
  double value = 0;
  return TextToFloat(platform::wideToAnsi(text), value) ? value : 0;
}

}  // namespace

// A Group figure takes a text in SetObjectText but falls to the default here and gives an empty
// one.
std::u16string GetObjectText() {
  switch (Kind()) {
    case KindText: case KindButton: case KindBmp: return GetFigureText();
    case KindEdit: return GetEditText();
    case KindSwitch: return CurrentAs<TVCheckBox>() ? CurrentAs<TVCheckBox>()->text().toStdU16String() : u"";
    case KindXPButton:
      if (auto* b = CurrentAs<TVXPButton>()) return b->text().toStdU16String();
      return GetFigureText();  // not replaced yet
    case KindCombo: return GetComboText();
    default: return {};
  }
}

void SetObjectText(const std::u16string& text) {
  switch (Kind()) {
    case KindText: case KindGroup: case KindButton: case KindBmp: SetFigureText(text); break;
    case KindEdit: SetEditText(text); break;
    case KindSwitch: SetCheckBoxCaption(text); break;
    case KindCombo: SetComboText(text); break;
    case KindXPButton:
      // The object is a TVXPButton only once it has replaced the figure; until then the figure
      // takes the text.
      if (CurrentAs<TVXPButton>()) SetXPButtonCaption(text);
      else SetFigureText(text);
      break;
    default: break;
  }
}

void ClearObjectText() {
  if (Kind() == KindEdit) ClearEditText();
  else if (auto* combo = CurrentAs<TVComboBox>()) combo->ClearText();
}

std::u16string GetFigureText() {
  auto* figure = CurrentAs<FBase>();
  return figure ? figure->GetSourceText() : std::u16string();
}

void SetFigureText(const std::u16string& text) {
  auto* figure = CurrentAs<FExtension>();
  // An equal text ends the call early, so naming the same picture again neither loads nor repaints
  // it.
  if (!figure || figure->GetSourceText() == text) return;
  if (figure->Kind == KindBmp) {
    figure->SetText(text);
    figure->repaint();
    return;
  }
  // SetText would translate the text while TranslationOn is set. The former value is put back
  // rather than true, so a program that runs untranslated stays so.
  bool translating = TranslationOn;
  TranslationOn = false;
  figure->SetText(text);
  TranslationOn = translating;
}

std::u16string FittingTheForm(const std::u16string& text, int margin) {
  QWidget* figure = CurrentObject ? CurrentObject->Widget() : nullptr;
  HmiForm* form = FormOf(figure);
  if (!figure || !form) return text;
  const QFontMetricsF metrics(figure->font());
  // The room runs from the figure's left edge, in form coordinates, to the form's right edge: a
  // form 400 wide, a figure at 100 and a margin of 20 leave 280 pixels.
  const qreal room = form->width() - figure->mapTo(form, QPoint(0, 0)).x() - margin;
  QString lines, line;
  for (const QString& word : QString::fromStdU16String(text).split(u' ')) {
    const QString longer = line.isEmpty() ? word : line + u' ' + word;
    // A line is closed only when it already holds something, so a word wider than the room does
    // not leave an empty line before it.
    if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
      lines += line + u'\n';
      line = word;
    } else {
      line = longer;
    }
  }
  return (lines + line).toStdU16String();
}

long double GetObjectValue() {
  // Figures are tested first, so a text figure gives its FigureValue and not the number its text
  // may spell.
  if (auto* figure = CurrentAs<FBase>()) return figure->FigureValue;
  if (Kind() == KindEdit) return NumberOf(GetEditText());
  if (Kind() == KindCombo) return NumberOf(GetComboText());
  return 0;
}

// An edit field or combo box is rewritten only when its text reads as another number: "2.50" stays
// as typed when 2.5 is set. 1/3 never equals the "0.333333" it was written as, so it is written
// again.
void SetObjectValue(long double value) {
  if (auto* figure = CurrentAs<FBase>()) {
    figure->SetValue(value);
  } else if ((Kind() == KindEdit || Kind() == KindCombo) && value != GetObjectValue()) {
    if (Kind() == KindEdit) SetEditText(FormatObjectValue(value));
    else SetComboText(FormatObjectValue(value));
  }
}

std::u16string FormatObjectValue(long double value) {
  std::string text = FormatFixed(value, 6);
  // The six decimals ensure a point that stops the stripping: "120.000000" becomes "120." and then
  // "120", keeping the zero of the whole part.
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  // A tiny negative number ends up here: -1e-7 is formatted as "-0.000000" and stripped to "-0".
  if (text == "-0") text = "0";
  return platform::ansiToWide(text);
}

bool SelectObjectText(int start, int end) {
  if (auto* edit = CurrentAs<TVEdit>()) {
    edit->setFocus();
    // setSelection takes a length, not an end: from 2 to 5 selects 3 characters.
    edit->setSelection(start, end - start);
    return true;
  }
  if (auto* memo = CurrentAs<TVMemo>()) {
    memo->setFocus();
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // textCursor gave a copy, so the selection shows only after the cursor is handed back.
    memo->setTextCursor(cursor);
    return true;
  }
  return false;
}

// Reading consumes the flag: a second call without a change in between gives false. The classes
// tested must match those in ClearObjectChanged, or a flag would stay set.
bool ObjectChanged() {
  bool changed = false;
  if (auto* edit = CurrentAs<TVEdit>()) changed = edit->isModified();
  else if (auto* memo = CurrentAs<TVMemo>()) changed = memo->document()->isModified();
  else if (auto* combo = CurrentAs<TVComboBox>()) changed = combo->Changed;
  else if (auto* box = CurrentAs<TVCheckBox>()) changed = box->Changed;
  if (changed) ClearObjectChanged();
  return changed;
}

void ClearObjectChanged() {
  if (auto* edit = CurrentAs<TVEdit>()) edit->setModified(false);
  else if (auto* memo = CurrentAs<TVMemo>()) memo->document()->setModified(false);
  else if (auto* combo = CurrentAs<TVComboBox>()) combo->Changed = false;
  else if (auto* box = CurrentAs<TVCheckBox>()) box->Changed = false;
}

void SetObjectReadOnly(bool readOnly) {
  if (auto* edit = CurrentAs<TVEdit>()) edit->setReadOnly(readOnly);
  else if (auto* memo = CurrentAs<TVMemo>()) memo->setReadOnly(readOnly);
  else if (auto* view = CurrentObject ? dynamic_cast<ListView*>(CurrentObject->RunObject.get()) : nullptr)
    view->SetReadOnly(readOnly);
}

void CheckObject() {
  if (auto* box = CurrentAs<TVCheckBox>()) box->setChecked(true);
}

void UncheckObject() {
  if (auto* box = CurrentAs<TVCheckBox>()) box->setChecked(false);
}

bool IsObjectChecked() {
  auto* box = CurrentAs<TVCheckBox>();
  return box && box->isChecked();
}

std::u16string GetEditText() {
  if (auto* edit = CurrentAs<TVEdit>()) return edit->text().toStdU16String();
  if (auto* memo = CurrentAs<TVMemo>()) return memo->toPlainText().toStdU16String();
  return {};
}

void SetEditText(const std::u16string& text) {
  if (auto* edit = CurrentAs<TVEdit>()) edit->setText(QString::fromStdU16String(text));
  else if (auto* memo = CurrentAs<TVMemo>()) memo->setPlainText(QString::fromStdU16String(text));
}

void ClearEditText() {
  if (auto* edit = CurrentAs<TVEdit>()) edit->clear();
  else if (auto* memo = CurrentAs<TVMemo>()) memo->clear();
}

std::u16string GetComboText() {
  auto* combo = CurrentAs<TVComboBox>();
  return combo ? combo->Text() : std::u16string();
}

void SetComboText(const std::u16string& text) {
  if (auto* combo = CurrentAs<TVComboBox>()) combo->SetComboText(text);
}

void DropDownCombo() {
  if (auto* combo = CurrentAs<TVComboBox>()) combo->showPopup();
}

void SetCheckBoxCaption(const std::u16string& text) {
  if (auto* box = CurrentAs<TVCheckBox>()) {
    // SourceCaption and the text shown are set together so that they agree; the caption is not
    // translated here.
    box->SourceCaption = text;
    box->setText(QString::fromStdU16String(text));
  }
}

void SetXPButtonCaption(const std::u16string& text) {
  if (auto* button = CurrentAs<TVXPButton>()) {
    button->SourceCaption = text;
    button->setText(QString::fromStdU16String(text));
  }
}
