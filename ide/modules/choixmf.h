#pragma once
// The choice of a function module CHOIXMF, shown modally before a block is placed in a ladder: the
// modules of the Modules folder that have a compiled unit, the block of the selected one (its pins
// read into the ladder's block pin lists) and its help text <Modules>/<name>.txt, edited in place.
// Enter or a double click chooses (ChosenModuleName, e.g. "Motor", which is also the ChosenBlockType
// the ladder's block tool places), Escape chooses nothing.
class HmiForm;

bool InitModuleChoice();
void FreeModuleChoice();
HmiForm* ModuleChoiceForm();
