#pragma once
// What the variable dialogs share: reading and writing their objects by name on the current form, and
// the box that reports why the global-variable unit was not changed.
#include <string>

constexpr short KeyEnter = 13, KeyEscape = 27;

std::string ObjectText(const char* name);  // an Edit's or a Combo's text, UTF-8
void SetObjectTextOf(const char* name, const std::string& text);
bool Checked(const char* name);            // a check box or radio button
void SetChecked(const char* name, bool checked);
void SetShown(const char* name, bool shown);
// The up-down's position; set it back to its minimum with Reset.
int UpDownPosition(const char* name);
void ResetUpDown(const char* name);
void ShowNumber(const char* name, int value);  // a Value figure
// "Erreur Compilation" (translated) over the text as it stands.
void ShowGlobalsError(const std::string& text);
