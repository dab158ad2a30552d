#pragma once
// Registers the run-time component classes of this area with their names, aliases and host kinds.
void RegisterRunComponents();
