// appio.dll over the simulated card, called as compiled units call it: through the routines that the
// native registry gives for the library's entry names.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>

#include "pascal/loader/loader.h"
#include "platform/shm.h"
#include "platform/tests/isolated.h"
#include "runtime/natives/appio.h"
#include "runtime/natives/appiocard.h"
#include "runtime/natives/natives.h"

#if defined(__i386__)
// Must agree with KPLC_STDCALL: on i386 the callee pops its arguments, so a pointer type without
// the attribute would unbalance the stack at each call.
#define CALL __attribute__((stdcall))
#else
#define CALL
#endif

namespace {

using Card = bool CALL (*)(int32_t, int32_t*);
using Bytes = bool CALL (*)(int32_t, int32_t, int32_t, int32_t, void*, int32_t*);
using Reply = bool CALL (*)(int32_t, int32_t, int32_t*);
using Equipment = bool CALL (*)(int32_t, int32_t, int32_t, int32_t*);
using Digital = int32_t CALL (*)(int32_t, int32_t*);

// F is taken on trust, as the registry only gives an untyped address: it must match the entry's
// parameters and result. The check is an EXPECT because ASSERT cannot be used in a function that
// returns a value, so a missing entry is reported by name and null is still returned.
template <typename F>
F Routine(const char* name) {
  void* address = ResolveExternalRoutine("APPIO.DLL", name);
  EXPECT_NE(address, nullptr) << name;
  return reinterpret_cast<F>(address);
}

// Each test plays both sides: it calls the library's entries as a unit would, and reads or writes
// the same shared block through card as the stations would.
class Appio : public testing::Test {
 protected:
  void SetUp() override {
    RegisterRuntimeNatives();
    ASSERT_TRUE(peer.open(AppioCardName, sizeof(AppioCard)));
    card = static_cast<AppioCard*>(peer.data());
  }
  // Closes the card so that the next test starts before IO_Init, which the NotOpened checks depend
  // on.
  void TearDown() override { appio::CloseAppio(); }

  platform::SharedBlock peer;  // the stations' side of the card
  AppioCard* card = nullptr;
  // Starts at a value other than 0, so a status of 0 shows that the call wrote it.
  int32_t status = -1;
};

TEST_F(Appio, InputsAndOutputsPassThroughTheSnapshotsOfTheRefreshes) {
  auto init = Routine<Card>("IO_Init");
  auto read = Routine<Bytes>("IO_ReadIByte");
  auto write = Routine<Bytes>("IO_WriteQByte");
  auto refreshIn = Routine<Card>("IO_RefreshInput");
  auto refreshOut = Routine<Card>("IO_RefreshOutput");
  ASSERT_TRUE(init(1, &status));
  EXPECT_EQ(status, 0);

  const uint8_t sent[4] = {0x12, 0x34, 0x56, 0x78};
  std::memcpy(card->Stations[3].Inputs, sent, 4);
  // The read of 4 bytes may fill words[0] only; words[1] keeps its -1 as a guard.
  int32_t words[2] = {-1, -1};
  ASSERT_TRUE(read(1, 3, 0, 4, words, &status));
  EXPECT_EQ(words[0], 0) << "inputs wait for the refresh";
  ASSERT_TRUE(refreshIn(1, &status));
  ASSERT_TRUE(read(1, 3, 0, 4, words, &status));
  EXPECT_EQ(std::memcmp(words, sent, 4), 0);
  EXPECT_EQ(words[1], -1) << "no byte beyond the count";

  // Three bytes from offset 2 fill outputs 2 to 4, so output 5 is the first that must stay 0.
  const uint8_t out[3] = {1, 2, 3};
  ASSERT_TRUE(write(1, 128, 2, 3, const_cast<uint8_t*>(out), &status));
  EXPECT_EQ(card->Stations[128].Outputs[2], 0) << "outputs wait for the refresh";
  ASSERT_TRUE(refreshOut(1, &status));
  EXPECT_EQ(std::memcmp(card->Stations[128].Outputs + 2, out, 3), 0);
  EXPECT_EQ(card->Stations[128].Outputs[5], 0);
}

TEST_F(Appio, StatusReplyAndDigitalInputs) {
  auto init = Routine<Card>("IO_Init");
  auto reply = Routine<Reply>("IO_SetReply");
  auto equipment = Routine<Equipment>("IO_GetEquipmentStatus");
  auto digital = Routine<Digital>("IO_GetDigitalInput");
  ASSERT_TRUE(init(1, &status));
  ASSERT_TRUE(reply(1, 20, &status));
  EXPECT_EQ(card->Reply, 20);
  // Set after IO_Init and read with no refresh between: unlike the station inputs, this value does
  // not wait for one.
  card->DigitalInput = 0x5A;
  EXPECT_EQ(digital(1, &status), 0x5A);

  // Compiled code passes the address of the status word as an integer: a 32-bit address.
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_32BIT
  // Places the page in the low 2 GB on x86-64, so the cast of its address to int32_t loses no
  // bits.
  flags |= MAP_32BIT;
#endif
  void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, flags, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  auto* word = static_cast<int32_t*>(page);
  card->Stations[7].Status = 0x0400;
  ASSERT_TRUE(equipment(1, 7, int32_t(uintptr_t(word)), &status));
  EXPECT_EQ(*word, 0x0400);
  munmap(page, 4096);
}

TEST_F(Appio, RefusalsLeaveTheVariablesAlone) {
  auto init = Routine<Card>("IO_Init");
  auto read = Routine<Bytes>("IO_ReadIByte");
  auto refreshIn = Routine<Card>("IO_RefreshInput");
  auto digital = Routine<Digital>("IO_GetDigitalInput");
  int32_t words[2] = {-1, -1};
  EXPECT_FALSE(refreshIn(1, &status));
  EXPECT_EQ(status, appio::NotOpened);
  EXPECT_FALSE(read(1, 3, 0, 4, words, &status)) << "before IO_Init";
  // The result is the value itself, so a refusal gives 0 and only the status tells it from inputs
  // that are all off.
  EXPECT_EQ(digital(1, &status), 0);
  EXPECT_FALSE(init(2, &status));
  EXPECT_EQ(status, appio::BadCard);
  ASSERT_TRUE(init(1, &status));

  struct Case {
    int32_t card, station, offset, count;
    int32_t status;
  };
  // Each case breaks one limit. Offset 253 with 4 bytes would end at 257, past the 256-byte image,
  // while 252 with 4 ends exactly at 256 and is accepted below.
  for (const Case& c : {Case{2, 3, 0, 4, appio::BadCard}, Case{1, 129, 0, 4, appio::BadParameter},
                        Case{1, -1, 0, 4, appio::BadParameter}, Case{1, 3, 253, 4, appio::BadParameter},
                        Case{1, 3, -1, 4, appio::BadParameter}, Case{1, 3, 0, -4, appio::BadParameter}}) {
    EXPECT_FALSE(read(c.card, c.station, c.offset, c.count, words, &status)) << c.station << " " << c.offset;
    EXPECT_EQ(status, c.status) << c.station << " " << c.offset;
  }
  // Checked before the successful read below, which may overwrite it.
  EXPECT_EQ(words[0], -1);
  EXPECT_TRUE(read(1, 3, 252, 4, words, &status)) << "the image's last bytes";
  EXPECT_EQ(ResolveExternalRoutine("appio.dll", "IO_Nothing"), nullptr);
}

}  // namespace

// A unit's data is packed: the Status variable may lie at any address. It is written whole, and
// nothing beside it.
TEST_F(Appio, TheStatusVariableMayLieAtAnyAddress) {
  auto init = Routine<Card>("IO_Init");
  auto refreshIn = Routine<Card>("IO_RefreshInput");
  uint8_t data[9];
  std::memset(data, 0xEE, sizeof data);
  auto* odd = reinterpret_cast<int32_t*>(data + 3);
  // Copies the bytes out, since reading an int32_t directly through a misaligned pointer is
  // undefined.
  auto value = [&] {
    int32_t v;
    std::memcpy(&v, data + 3, 4);
    return v;
  };
  EXPECT_FALSE(refreshIn(1, odd));
  EXPECT_EQ(value(), appio::NotOpened);
  ASSERT_TRUE(init(1, odd));
  EXPECT_EQ(value(), 0);
  EXPECT_FALSE(init(2, odd));
  EXPECT_EQ(value(), appio::BadCard);
  // The status takes bytes 3 to 6; the bytes on both sides must survive all three writes.
  for (int guard : {0, 1, 2, 7, 8}) EXPECT_EQ(data[guard], 0xEE) << "byte " << guard;
}
