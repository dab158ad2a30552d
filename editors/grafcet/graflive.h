#pragma once
// The running program's steps: a step of grafcet G is the element G[n] of the Boolean array of the
// global-variable unit, read and written by name in the shared image.
#include "editors/grafcet/cadregraf.h"

// Inverts a step's live state and writes it into the running program (steps only).
void ToggleStepLive(grafcet::Cellule* cell);
// Writes the chart's start: every initial step active, every other step inactive.
void ResetGrafcetSteps(TCadreGraf& grid);
