#pragma once
// The native library OpenModbus.dll of the run-time: the entries that the library unit OpenModbus
// declares as STDCALL externals.
void RegisterOpenModbusNatives();
