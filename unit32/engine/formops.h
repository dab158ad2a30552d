#pragma once
// Forms by name: selecting an object of the current form, showing, showing modally and closing forms,
// and running a program when a name is no form.
#include <string>

class HmiForm;
class HmiObject;

// The object of that name on the form (any depth), without regard to case; nullptr when none.
HmiObject* FindFormComponent(HmiForm* form, const std::string& name);
// Makes the object of that name on CurrentForm the current object; false and no change when none.
bool SelectFormObject(const std::string& name);

// The form of the registered task of that name, without regard to case; nullptr when none.
HmiForm* FindFormByName(const std::string& name);
// A hidden form gets one pass of its task (its first) and then shows; a visible one comes to the front.
// A name that is no form is started as a program.
void ShowFormByName(const std::string& name);
// Shows the form modally; returns when it closes, with the current form and object restored. A name that
// is no form is started as a program and waited for.
void ShowFormModal(const std::string& name);
// The main form sets the quit request; another form hides (running its closing pass).
void CloseCurrentForm();

// Starts a program of the program folder (or found as given) without waiting; false when it cannot start.
bool RunProgram(const std::string& commandLine);
// Starts it and waits until it ends.
void RunProgramAndWait(const std::string& commandLine);
