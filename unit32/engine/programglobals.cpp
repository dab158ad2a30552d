/*
 * Holds the program-wide texts and colours and two replaceable callbacks, one for the status line
 * and one for the information box. Engine code calls the Show functions without knowing about
 * windows; until a callback is set, the status is only stored and the box goes to standard error.
 */
#include "unit32/engine/programglobals.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"

std::string ProductName = "Kalvero PLC-IOT";
std::u16string ApplicationTitle;
std::string VersionText = "8.00";
std::string CompanyName = "Brevane";
std::string InfoFormName = "Pub";
std::string NewProjectText = "New Project";
std::string ProjectTitleText = "Project Title";
std::string ChosenBlockType;
std::string StatusText;
std::string HelpPath;
std::string SharedEditText;
uint32_t LadderBackColor = 0xFFFFFF;
uint32_t LadderHighlightColor = 0xC0C0C0;

namespace {
// Null by constant initialisation, so a callback set during static start-up is not overwritten
// later.
InformationBox informationBox = nullptr;
void (*statusShower)() = nullptr;
}  // namespace

void ShowStatusText(const std::string& text) {
  // Stored first, because the shower gets no argument.
  StatusText = text;
  if (statusShower) statusShower();
}

void SetStatusShower(void (*shower)()) { statusShower = shower; }

void SetInformationBox(InformationBox box) { informationBox = box; }

void ShowInformationBox(const std::string& caption, const std::string& text) {
  if (informationBox) informationBox(caption, text);
  else std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void ListSubFolders(const std::string& folder, std::vector<std::u16string>& list) {
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty range and leaves the list
  // unchanged.
  for (const auto& entry : std::filesystem::directory_iterator(platform::resolvePath(folder), error))
    if (entry.is_directory(error)) list.push_back(platform::foldCase(entry.path().filename().string()));
}

void GetSubFolders(const std::string& folder, std::vector<std::u16string>& list) { ListSubFolders(folder, list); }
