#include "tools/shared/driverports.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "pascal/kpu/kpufile.h"
#include "platform/paths.h"
#include "platform/serialport.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"

namespace {

struct SerialDriver {
  const char* unit;
  const char* config;
};
const SerialDriver Drivers[] = {{"PCMODBUS", "Serlink.Cfg"}, {"PCOMRON", "Tesker.Cfg"}};

// The port number of "Com1" to "Com9" (the fourth character, as the drivers read it); 0 for another text.
int PortNumber(const std::string& text) {
  return text.size() >= 4 && text[3] >= '1' && text[3] <= '9' ? text[3] - '0' : 0;
}

bool InProject(const std::string& file) {
  return std::filesystem::exists(platform::resolvePath(ProjectFolder + "/" + file));
}

// Whether the driver's compiled unit is in the project folder and may open a port: it uses the Serial
// unit, or cannot be read to tell.
bool OpensAPort(const std::string& unit) {
  const std::string path = platform::resolvePath(ProjectFolder + "/" + unit + ".KPU");
  if (!std::filesystem::exists(path)) return false;
  KpuUnit compiled;
  if (ReadKpuFile(path, compiled) != KpuError::None) return true;
  return std::any_of(compiled.usedUnits.begin(), compiled.usedUnits.end(),
                     [](const std::string& used) { return AnsiUpperCase(used) == "SERIAL"; });
}

// The port named by a configuration's second line; 0 without one.
int ConfiguredPort(const char* config) {
  std::ifstream in(platform::resolvePath(ProjectFolder + "/" + config));
  std::string line;
  std::getline(in, line);
  if (!std::getline(in, line)) return 0;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return PortNumber(line);
}

}  // namespace

std::string DriverOnSamePort(const std::string& own, const std::string& port) {
  const int n = PortNumber(port);
  if (n == 0 || !OpensAPort(own)) return "";
  for (const SerialDriver& driver : Drivers) {
    if (driver.unit == own || !OpensAPort(driver.unit) || !InProject(driver.config)) continue;
    const int other = ConfiguredPort(driver.config);
    if (other != 0 && platform::serialDevicePath(other) == platform::serialDevicePath(n)) return driver.unit;
  }
  return "";
}

std::string PortTakenText(const std::string& port, const std::string& other) {
  return TranslateFilled("Le port %1 est aussi celui du driver %2 : un seul des deux pourra l'ouvrir dans le moteur "
                         "temps réel",
                         {port, other});
}

std::string SilentDriverSaved(const std::string& unit, const std::string& port) {
  return TranslateFilled("Aucune requête valide : %1.KPU est compilé sans requête, n'ouvre pas %2 et n'échange rien",
                         {unit, port});
}
