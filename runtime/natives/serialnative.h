#pragma once
// "Serial.dll": the serial ports of the platform layer for the unit Serial.
void RegisterSerialLibrary();
