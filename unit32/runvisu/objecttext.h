#pragma once
// The run-time API on the current object: its text, its value, its changed flag and its check state.
// Texts are UTF-16 throughout.
#include <string>

// Text, Button and Bmp figures: their untranslated text; Edit: its text; Switch and XPBUTTON: the
// caption; Combo: its text.
std::u16string GetObjectText();
// Text, Group, Button and Bmp figures, Edit, Switch, Combo and XPBUTTON.
void SetObjectText(const std::u16string& text);
// Edit: empty; Combo: no text and no selection.
void ClearObjectText();
// Any figure's untranslated text.
std::u16string GetFigureText();
// An extended figure takes the text as it stands (not translated); a Bmp figure loads the picture it
// names and repaints at once.
void SetFigureText(const std::u16string& text);
// The text broken at blanks into lines that fit between the current figure's left edge and its form's
// right edge less margin pixels, in the figure's font: a text figure set to it takes their height. A
// word longer than the room keeps a line of its own.
std::u16string FittingTheForm(const std::u16string& text, int margin);
// Edit and Combo: their text as a number, 0 when it is none; figures: their value.
long double GetObjectValue();
// Figures: their value; Edit and Combo: the number's text (FormatObjectValue) when it differs.
void SetObjectValue(long double value);
// Fixed notation with a point, with the decimals that the fraction rounded to 6 digits needs.
std::u16string FormatObjectValue(long double value);
// Edit: focuses it and selects the characters from start to end.
bool SelectObjectText(int start, int end);
// Edit: its modified flag; Combo and Switch: their changed flag. True clears the flag.
bool ObjectChanged();
void ClearObjectChanged();
// Edit and list view: read-only or not.
void SetObjectReadOnly(bool readOnly);
// Switch.
void CheckObject();
void UncheckObject();
bool IsObjectChecked();

// The same operations for a known kind; they do nothing for an object of another kind.
std::u16string GetEditText();
void SetEditText(const std::u16string& text);
void ClearEditText();
std::u16string GetComboText();
void SetComboText(const std::u16string& text);
void DropDownCombo();
void SetCheckBoxCaption(const std::u16string& text);
void SetXPButtonCaption(const std::u16string& text);
