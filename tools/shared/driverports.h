#pragma once
// The serial ports of a project's drivers: Serlink's PCMODBUS and Tesker's PCOmron each open, in the
// run-time, the port their configuration names on its second line ("Com1" to "Com4"). One port opens
// for one driver only: the other finds it taken and its link stays down.
#include <string>

// The driver unit, other than own, that runs on the same device as port ("ComN"): its compiled unit
// and its configuration are in the project folder and name that port or another one of that device,
// while own's compiled unit is there too. Empty when there is none.
std::string DriverOnSamePort(const std::string& own, const std::string& port);

// What a tool that saves its driver on that port says of the other one (translated, UTF-8).
std::string PortTakenText(const std::string& port, const std::string& other);
