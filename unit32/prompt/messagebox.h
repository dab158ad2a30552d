#pragma once
// Translated message boxes with the system's fixed button and icon sets, and the message box that
// reports file errors. Captions and texts are UTF-8 and pass through the dictionary before display.
#include <string>

// The stay-on-top forms are lowered while the box is shown.
int ShowMessageBox(const std::string& caption, const std::string& text, int flags);
int AskYesNoCancel(const std::string& caption, const std::string& text);  // Yes, No, Cancel; question
int AskYesNo(const std::string& caption, const std::string& text);        // Yes, No (default); question
int ShowInformation(const std::string& caption, const std::string& text); // OK; information
int ShowWarning(const std::string& caption, const std::string& text);     // OK; exclamation
int ShowErrorMessage(const std::string& caption, const std::string& text); // OK; stop
// A load into the real-time engine that failed, with its error text; nothing when the text is empty.
void ShowLoadError(const std::string& error);

// How file errors are shown: the workbench shows the prefix and the file name under the program's title;
// the configuration tools caption the box with the prefix and show the file name alone.
enum class FileErrorBoxStyle { Workbench, ConfigurationTool };
void InstallFileErrorBox(FileErrorBoxStyle style);
