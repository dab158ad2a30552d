#pragma once
// The help window HELPWIN: the table of contents of the help folder (HelpPath, read once when the unit
// starts), the selected page, back and forward, and a search box that jumps to the first entry holding
// a text. InitHelpForm loads the form hidden and builds the contents; false when its form is missing.
#include <string>

class HmiForm;

bool InitHelpForm();
void FreeHelpForm();
HmiForm* HelpForm();
// Shows the window and runs the topic as its search text (the module editor's help button).
void ShowHelpTopic(const std::u16string& topic);
