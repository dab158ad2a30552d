#pragma once
// Why a serial port could not be opened, said in the user's language: the serial layer's causes through
// the dictionary, for every program that shows them (the tester's outcome line, the run-time's error
// text).
#include <string>

#include "platform/serialport.h"

// The cause alone, translated (UTF-8): "tenu par un autre programme", "réglages refusés : 7 bits de
// données", "périphérique absent" ...; empty for no failure.
std::string SerialCauseText(const platform::SerialOpenFailure& failure);
