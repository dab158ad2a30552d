#pragma once
// Program-wide texts that the environment and the editors read and change, with their initial values,
// and the list of a folder's sub-folders.
#include <cstdint>
#include <string>
#include <vector>

extern std::string ProductName;       // "Kalvero PLC-IOT"; the programs with project globals read it from the registry
extern std::string VersionText;       // "8.00"
extern std::string CompanyName;       // "Brevane"
extern std::string InfoFormName;      // "Pub": the form the environment's information command shows
extern std::string NewProjectText;    // "New Project": the project's second title line
extern std::string ProjectTitleText;  // "Project Title"
extern std::string ChosenBlockType;   // the function-block type picked in the block chooser
extern std::string StatusText;        // the environment's status line
extern std::string HelpPath;          // the help folder for the user's language, set by the environment's main window
extern std::string SharedEditText;    // handed between a grafcet cell and the text editor form
// The main form's caption: the title of the program, caption of its file error boxes. It is kept
// apart from the toolkit's application name, which the window system would append to every caption.
extern std::u16string ApplicationTitle;

// The ladder grids' background and live-highlight colours (0x00BBGGRR).
extern uint32_t LadderBackColor;
extern uint32_t LadderHighlightColor;

// Sets the environment's status line and shows it at once through the shower its window installs, so
// that it is seen also while a box that follows holds the cycle.
void ShowStatusText(const std::string& text);
void SetStatusShower(void (*shower)());

// The information box (an OK button, the information icon) for code that has no window of its own, such
// as the compiler. The programs with windows install theirs (the prompt layer); without one the caption
// and text go to the standard error.
using InformationBox = void (*)(const std::string& caption, const std::string& text);
void SetInformationBox(InformationBox box);
void ShowInformationBox(const std::string& caption, const std::string& text);

// Adds the names of the folder's sub-folders, in lower case, in the order the file system gives them.
void ListSubFolders(const std::string& folder, std::vector<std::u16string>& list);
void GetSubFolders(const std::string& folder, std::vector<std::u16string>& list);
