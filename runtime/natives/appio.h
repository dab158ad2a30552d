#pragma once
// appio.dll of the run-time: the applicom I/O routines that the generated driver PCAPCOM calls, over
// the simulated card of appiocard.h. They stand in for the card's own library: where an appio library
// is installed (appio.so in the program folder or for the system's dynamic linker), it serves instead.
// The simulated card is card 1. Every routine returns False with a status other than 0 when the card is
// not card 1, was not opened by IO_Init or a station, offset or byte count lies outside the card's
// images; else True with status 0.
//
// IO_RefreshInput takes a snapshot of every station's inputs from the card, which IO_ReadIByte then
// reads; IO_WriteQByte fills the output snapshot, which IO_RefreshOutput hands to the card. So one scan
// sees consistent inputs and its outputs reach the stations together.
#include <cstdint>

namespace appio {

enum Status : int32_t { Ok = 0, NotOpened = 1, BadCard = 2, BadParameter = 3 };

// Registers the routines as the native library appio.dll, a stand-in for an installed one.
void RegisterAppio();
// Unmaps the card (the run-time's end, tests).
void CloseAppio();

}  // namespace appio
