#pragma once
// The serial ports of a project's drivers: Serlink's PCMODBUS and Tesker's PCOmron each open, in the
// run-time, the port their configuration names on its second line ("Com1" to "Com4"). One port opens
// for one driver only: the other finds it taken and its link stays down. A driver compiled without a
// request uses no serial library and opens no port.
#include <string>

// The driver unit, other than own, that runs on the same device as port ("ComN"): its compiled unit
// and its configuration are in the project folder and name that port or another one of that device,
// while own's compiled unit is there too; both compiled units may open a port (a unit that reads and
// uses no Serial unit opens none). Empty when there is none.
std::string DriverOnSamePort(const std::string& own, const std::string& port);

// What a tool that saves its driver on that port says of the other one (translated, UTF-8).
std::string PortTakenText(const std::string& port, const std::string& other);

// What a tool says of its driver unit ("PCMODBUS", "PCOmron") compiled without a request on port
// (translated, UTF-8).
std::string SilentDriverSaved(const std::string& unit, const std::string& port);
