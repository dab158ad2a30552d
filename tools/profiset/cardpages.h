#pragma once
// The pages "Carte PBK210" and "Test Communications" of PROFISET: the card's address, bit rate, test and
// bus scan, and the live exchange with every station through the software DP master.
#include <cstdint>
#include <string>

#include "tools/profiset/dp/dpclock.h"
#include "tools/profiset/dp/dpmaster.h"
#include "unit32/engine/engine.h"

// The master's time base in the window: the engine clock; a pause keeps processing the window's
// events (no form task runs, so a click waits for its handler until the master has returned).
class WindowDpClock : public DpClock {
 public:
  uint32_t Now() override;
  void Pause(uint32_t ms) override;
};

// Tests give their own clock and sysfs PCI tree before InitCardPages; nullptr and "": the window clock
// and /sys/bus/pci/devices.
void SetCardClock(DpClock* clock);
void SetPciRoot(const std::string& root);

// Makes the master, reads the card settings, looks for the PCI card and binds both pages' handlers.
void InitCardPages(HmiForm* form, ObjectList& objects, HandlerList& handlers);
void FreeCardPages();

DpMaster& CardMaster();
DpClock& CardClock();
uint16_t CardPort();
// Writes the window's port and bit rate to the registry store.
void SaveWindowCardSettings();

// The test page's handlers.
void BindTestPage(HmiForm* form, ObjectList& objects, HandlerList& handlers);
void ResetTestPage();
