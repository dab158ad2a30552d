#pragma once
// "Brvdp.dll": the DP card library of the driver unit PCBRVDP, over the software DP master on a thread
// of its own (dpbusthread.h).
void RegisterBrvdpLibrary();
// Stops the master's thread (bounded); at the run-time's end.
void CloseBrvdpLibrary();
