#pragma once
// The last steps of building a component's control: the control takes the host's place and the host goes.
class HmiObject;

// Moves the host's HMI attributes (its run-time component included) to the control, gives the control
// the host's parent, place in the stacking order and visibility, destroys the host and makes the
// control the current object.
void ReplaceHost(HmiObject* host, HmiObject* control);
