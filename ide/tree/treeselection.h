#pragma once
// The project tree's selection as its handler classifies it every pass: what kind of node is selected
// and its text. The main window's open command reads it.
#include <cstdint>
#include <string>

enum TreeNodeKind : uint8_t {
  NodeNone = 0,       // nothing, a group or a top-level node other than "Variables"
  NodeGrafcet = 1,    // under "Grafcets": <project>/<name>.Gr7
  NodeLadder = 2,     // under "Ladders": <project>/<name>.Lad
  NodeModule = 3,     // under "Modules": <Modules>/<name>.Mf
  NodeProgram = 4,    // under "Programmes": <project>/<name>.Pas
  NodeVariables = 5,  // "Variables"
  NodeLibrary = 12,   // under "Librairie Système": <Modules>/<name>.Pas
};

extern uint8_t SelectedNodeKind;
extern std::string SelectedNodeName;
