#pragma once
// The form unit SERLINK: the serial Modbus request table on a grid, the port's settings, the project's
// word and boolean variables to drag into the table, the row menu, printing, the change of project and
// saving with the driver's generation.

class HmiForm;

// Loads the form, registers its task and binds its handlers. False when the form is missing.
bool InitSerlinkForm();
void FreeSerlinkForm();
HmiForm* SerlinkForm();
