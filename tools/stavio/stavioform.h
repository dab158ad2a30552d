#pragma once
// The form unit STAVIO: the applicom station table on a grid, the project's word variables to drag into
// it, saving with the driver's generation and compilation, printing, and the status line.

class HmiForm;

// Loads the form, registers its task and binds its handlers. False when the form is missing.
bool InitStavioForm();
void FreeStavioForm();
HmiForm* StavioForm();
