#pragma once
// The Modbus TCP set-up window POPENMODBUS (main menu "Paramétrage Modbus TCP/IP"): the server, the
// tick and the table of requests of the current configuration, its files, and the driver unit it
// generates. InitOpenModbusForm loads the form hidden, registers its task, binds its handlers and runs
// its initialising pass; false when its form is missing.
#include <string>

class HmiForm;

bool InitOpenModbusForm();
void FreeOpenModbusForm();
HmiForm* OpenModbusForm();
// The name of the configuration the window shows, which names its driver unit.
std::string OpenModbusConfigName();
// Whether the last save since the window was last shown, of the configuration it shows, compiled the
// driver unit.
bool OpenModbusDriverSaved();
