/*
 * Serves the I/O routines from two local snapshots and a card in shared memory. IO_Init must map
 * the card first; until then the other routines refuse with NotOpened. Inputs travel from the card
 * to a snapshot on refresh and from there to the caller's table; outputs take the reverse way. The
 * reply time-out, station status and digital inputs bypass the snapshots and go straight to or
 * from the card.
 */
#include "runtime/natives/appio.h"

#include <cstring>
#include <mutex>

#include "pascal/loader/loader.h"
#include "pascal/machine/unitvar.h"
#include "platform/shm.h"
#include "runtime/natives/appiocard.h"
#include "runtime/natives/stdcall.h"

namespace appio {
namespace {

constexpr int32_t CardNumber = 1;

platform::SharedBlock block;
// Null until IO_Init has mapped the block and again after CloseAppio; Usable tests it ahead of
// every access.
AppioCard* card = nullptr;
uint8_t inputs[AppioStations][AppioImageBytes];   // the snapshot of the last IO_RefreshInput
uint8_t outputs[AppioStations][AppioImageBytes];  // what the next IO_RefreshOutput hands over

bool Fail(UnitVar<int32_t> status, Status code) {
  status.set(code);
  return false;
}

// The card is usable: status Ok, else the reason.
bool Usable(int32_t wCard, UnitVar<int32_t> status) {
  // The number is tested first, so a wrong card answers BadCard even when nothing is open.
  if (wCard != CardNumber) return Fail(status, BadCard);
  if (!card) return Fail(status, NotOpened);
  status.set(Ok);
  return true;
}

// The end may touch the image's size: offset 250 with count 6 gives 256 and passes, count 7 gives
// 257 and is refused. A count of 0 is accepted and copies nothing.
bool InImage(int32_t station, int32_t offset, int32_t count) {
  return station >= 0 && station < AppioStations && offset >= 0 && count >= 0 && offset + count <= AppioImageBytes;
}

extern "C" {

KPLC_STDCALL bool IO_Init(int32_t wCard, UnitVar<int32_t> status) {
  if (wCard != CardNumber) return Fail(status, BadCard);
  // A repeated call leaves the mapping and both snapshots as they are; only a fresh mapping starts
  // from zeros.
  if (!card) {
    if (!block.open(AppioCardName, sizeof(AppioCard))) return Fail(status, NotOpened);
    card = static_cast<AppioCard*>(block.data());
    std::memset(inputs, 0, sizeof inputs);
    std::memset(outputs, 0, sizeof outputs);
  }
  status.set(Ok);
  return true;
}

KPLC_STDCALL bool IO_ReadIByte(int32_t wCard, int32_t station, int32_t offset, int32_t count, void* table,
                             UnitVar<int32_t> status) {
  if (!Usable(wCard, status)) return false;
  if (!InImage(station, offset, count)) return Fail(status, BadParameter);
  std::memcpy(table, &inputs[station][offset], size_t(count));
  return true;
}

KPLC_STDCALL bool IO_WriteQByte(int32_t wCard, int32_t station, int32_t offset, int32_t count, const void* table,
                              UnitVar<int32_t> status) {
  if (!Usable(wCard, status)) return false;
  if (!InImage(station, offset, count)) return Fail(status, BadParameter);
  std::memcpy(&outputs[station][offset], table, size_t(count));
  return true;
}

KPLC_STDCALL bool IO_RefreshInput(int32_t wCard, UnitVar<int32_t> status) {
  if (!Usable(wCard, status)) return false;
  // One lock spans the copy of all stations, so another holder of the block's lock cannot change
  // some of them halfway through.
  std::lock_guard lock(block);
  for (int n = 0; n < AppioStations; ++n) std::memcpy(inputs[n], card->Stations[n].Inputs, AppioImageBytes);
  return true;
}

KPLC_STDCALL bool IO_RefreshOutput(int32_t wCard, UnitVar<int32_t> status) {
  if (!Usable(wCard, status)) return false;
  std::lock_guard lock(block);
  // Whole images go out: a byte not written since the last refresh is sent again with its old
  // value, or zero if it was never written.
  for (int n = 0; n < AppioStations; ++n) std::memcpy(card->Stations[n].Outputs, outputs[n], AppioImageBytes);
  return true;
}

KPLC_STDCALL bool IO_SetReply(int32_t wCard, int32_t reply, UnitVar<int32_t> status) {
  if (!Usable(wCard, status)) return false;
  card->Reply = reply;
  return true;
}

// The station's status word goes to the address the caller passes as an integer (32-bit addresses).
KPLC_STDCALL bool IO_GetEquipmentStatus(int32_t wCard, int32_t station, int32_t address, UnitVar<int32_t> status) {
  if (!Usable(wCard, status)) return false;
  // With offset and count 0, InImage tests the station number alone.
  if (!InImage(station, 0, 0) || address == 0) return Fail(status, BadParameter);
  const int32_t word = card->Stations[station].Status;
  // The cast through uint32_t keeps a high address from being sign-extended: -4096 becomes
  // 0xFFFFF000. The copy by memcpy also works when the address is not aligned.
  std::memcpy(reinterpret_cast<void*>(uintptr_t(uint32_t(address))), &word, sizeof word);
  return true;
}

KPLC_STDCALL int32_t IO_GetDigitalInput(int32_t wCard, UnitVar<int32_t> status) {
  // The 0 returned on failure can also be a real input value; the status tells them apart.
  if (!Usable(wCard, status)) return 0;
  return card->DigitalInput;
}

}  // extern "C"

void Register(const char* name, void* routine) { RegisterNativeRoutine("appio.dll", name, routine); }

}  // namespace

void RegisterAppio() {
  RegisterStandInLibrary("appio.dll", "the simulated applicom card");
  Register("IO_Init", reinterpret_cast<void*>(&IO_Init));
  Register("IO_ReadIByte", reinterpret_cast<void*>(&IO_ReadIByte));
  Register("IO_WriteQByte", reinterpret_cast<void*>(&IO_WriteQByte));
  Register("IO_RefreshInput", reinterpret_cast<void*>(&IO_RefreshInput));
  Register("IO_RefreshOutput", reinterpret_cast<void*>(&IO_RefreshOutput));
  Register("IO_SetReply", reinterpret_cast<void*>(&IO_SetReply));
  Register("IO_GetEquipmentStatus", reinterpret_cast<void*>(&IO_GetEquipmentStatus));
  Register("IO_GetDigitalInput", reinterpret_cast<void*>(&IO_GetDigitalInput));
}

void CloseAppio() {
  // Cleared along with the mapping, so later calls answer NotOpened instead of reaching unmapped
  // memory, and IO_Init can open the card again.
  card = nullptr;
  block.close();
}

}  // namespace appio
