#pragma once
// "Modbus.dll": ExecD, the Modbus RTU master of the unit Modbus.
void RegisterModbusLibrary();
