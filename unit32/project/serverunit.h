#pragma once
// Serveur.cfg of the project folder names the driver unit of the configuration tool saved last.
#include <string>

// Replaces <ProjectFolder>/Serveur.cfg by the one line unitName; false when it cannot be written.
bool RegisterServerUnit(const std::string& unitName);
