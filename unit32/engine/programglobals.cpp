#include "unit32/engine/programglobals.h"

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

void ListSubFolders(const std::string& folder, std::vector<std::u16string>& list) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(platform::resolvePath(folder), error))
    if (entry.is_directory(error)) list.push_back(platform::foldCase(entry.path().filename().string()));
}

void GetSubFolders(const std::string& folder, std::vector<std::u16string>& list) { ListSubFolders(folder, list); }
