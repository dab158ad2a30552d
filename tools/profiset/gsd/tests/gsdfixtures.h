// The sample GSD files the tests read.
#pragma once

#include <string>

inline const std::string Modular = std::string(GSD_DIR) + "/MODULAR.GSD";
inline const std::string Compact = std::string(GSD_DIR) + "/COMPACT.GSD";
inline const std::string Gateway = std::string(GSD_DIR) + "/GATEWAY.GSD";
