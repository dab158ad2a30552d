#pragma once
// The built-ins that reach the run-time's windows: GETMAINHWND answers the window of the current form
// (the status form while no other is current), PROCESSMESSAGES lets the calling thread handle its
// pending events. Programs call them from the scan engine's thread, which has no events of its own.
void InstallHostBuiltins();
