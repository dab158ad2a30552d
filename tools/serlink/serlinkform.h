#pragma once
// The form unit SERLINK: the serial Modbus request table on a grid, the port's settings, the project's
// word and boolean variables to drag into the table, the row menu, printing, the change of project and
// saving with the driver's generation.

class HmiForm;

// Loads the form, registers its task and binds its handlers. False when the form is missing. The
// environment's copy has no change of project and no variable lists of its own (its Button4 shows the
// environment's variable list) and declares the status globals when it generates the driver.
bool InitSerlinkForm(bool environment = false);
void FreeSerlinkForm();
HmiForm* SerlinkForm();
// Whether a save since the window was last shown compiled the driver PCMODBUS.
bool SerlinkDriverSaved();
