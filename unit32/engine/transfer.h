#pragma once
class HmiObject;

// Moves a control's HMI attributes to the control that replaces it: name, handler and event mode,
// alignment, bounds, run-time component, chains, group numbers, font, kind, page, colours, flags, extra
// texts and contained objects; the replacement takes its place in the task's object list and in the
// active-object list.
void TransferObjectAttributes(HmiObject* old, HmiObject* replacement);
