#pragma once
// Forms by name: selecting an object of the current form, showing, showing modally and closing forms,
// and running a program when a name is no form.
#include <cstdint>
#include <functional>
#include <string>

class HmiForm;
class HmiObject;

// The object of that name on the form (any depth), without regard to case; nullptr when none.
HmiObject* FindFormComponent(HmiForm* form, const std::string& name);
// Makes the object of that name on CurrentForm the current object; false when there is none, and then
// the current object stays as it was.
bool SelectFormObject(const std::string& name);
// Runs action with form as the current form; the caller's current form and object come back afterwards.
void WithFormCurrent(HmiForm* form, const std::function<void()>& action);

// The form of the registered task of that name, without regard to case; nullptr when none.
HmiForm* FindFormByName(const std::string& name);
// A hidden form gets one pass of its task (its first) and then shows; a visible one comes to the front.
// A name that is no form is started as a program of the program folder.
void ShowFormByName(const std::string& name);
// The first child window of the main form whose form name equals name (same case) comes to the front,
// restored when minimised; nothing when no such child is open.
void ShowChildForm(const std::string& name);
// Shows the form modally; returns when it closes, with the current form and object restored. The name's
// folder and extension are dropped. A name that is no form is started as a program of the program folder
// and waited for.
void ShowFormModal(const std::string& name);
// What a dialog form shown modally hands back: set when the user confirmed, with the chosen text.
extern bool DialogAccepted;
extern std::string DialogResultText;
// The main form sets the quit request; another form hides (running its closing pass).
void CloseCurrentForm();

// The translated text becomes CurrentForm's caption, and the application's title for the main form.
void SetFormCaption(const std::u16string& text);
// The form's title marks whether the form holds changes that no file holds yet (a "*" after its caption).
void ShowUnsavedMark(HmiForm* form, bool unsaved);
uint8_t GetFormPage();      // CurrentForm's current page
HmiForm* GetFormHandle();   // CurrentForm's window
// Lower the stay-on-top forms (around system dialogs) and raise them again.
void NormalizeTopMostForms();
void RestoreTopMostForms();

// Programs start from an argument vector, never through a shell; double quotes group an argument with
// blanks. A program that cannot start is reported ("Error RunProgram " and the command line) and gives
// false.
// The first word names a program of the program folder (without ".exe", in any case), else a path.
bool RunProgram(const std::string& commandLine);
// Starts it (blanks around the command line trimmed) and waits until it ends. Meanwhile the program
// goes on: every form's task runs (only the modal form's while one is open), except the handler that
// waits. The wait ends early when this program is ending.
bool RunProgramAndWait(const std::string& commandLine);
// Starts only a program of the program folder, by the file-name part of the first word; waits like
// RunProgramAndWait when asked.
bool RunFolderProgram(const std::string& commandLine, bool wait);
