#pragma once
// The form unit TESKER: the Omron Host Link request table on a grid with the port's settings and the
// project's word and boolean variables to drag into it ("Configuration" page), saving with the driver's
// generation, printing, and the Host Link tester ("Communication" page).

class HmiForm;

// Loads the form, registers its task and binds its handlers. False when the form is missing.
bool InitTeskerForm();
// Frees the form and closes the tester's port.
void FreeTeskerForm();
HmiForm* TeskerForm();
