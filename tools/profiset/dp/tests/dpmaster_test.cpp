/*
 * Runs the DP master against a simulated UART and scripted slaves on a virtual clock, from UART
 * set-up and frame reception through station start-up to cyclic exchange, failure and restart.
 * Tests of stations write a slave table before StartMaster; those that start the same master again
 * with a new table call ResetStationTable first. The Exchanging fixture brings station 5 to the
 * point where the next ExchangeStation call really exchanges data.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/registry.h"
#include "tools/profiset/dp/tests/dpkit.h"

namespace {

TEST_F(DpFixture, UartIdentifiesOnlyWhereTheModelSits) {
  UartPort card(Base), elsewhere(0x300);
  EXPECT_TRUE(IsUart950(card));
  EXPECT_FALSE(IsUart950(elsewhere));
  // Reading the IDs leaves ACR's read enable clear again, so offset 5 is the line status.
  EXPECT_EQ(uart.Indexed(0) & 0x40, 0);
  EXPECT_EQ(card.Read(5) & 0x60, 0x60);
}

TEST_F(DpFixture, InitUartProgramsTheRateTable) {
  ASSERT_TRUE(master.InitUart());
  // Divisor times TCR gives 4 * 4 = 16 at 1500000 bit/s and 66 * 8 = 528 at 45450 below: 33 times
  // the product for a rate 33 times lower.
  EXPECT_EQ(uart.Divisor(), 4);
  EXPECT_EQ(uart.Indexed(2), 4);     // TCR
  EXPECT_EQ(uart.Indexed(1), 8);     // CPR
  EXPECT_EQ(uart.Indexed(0), 0x18);  // ACR: DTR drives the transmit enable
  // Eight data bits, even parity and one stop bit, the Profibus character format.
  EXPECT_EQ(uart.LineControl(), 0x1B);
  EXPECT_TRUE(uart.ModemControl() & 0x80);  // prescaler select
  EXPECT_FALSE(uart.Loopback());

  master.SetCard(Base, 45450);
  ASSERT_TRUE(master.InitUart());
  EXPECT_EQ(uart.Divisor(), 66);
  EXPECT_EQ(uart.Indexed(2), 8);

  // An unsupported rate leaves the rate registers but still succeeds; no rate or base refuses.
  master.SetCard(Base, 19200);
  EXPECT_TRUE(master.InitUart());
  EXPECT_EQ(uart.Divisor(), 66);
  EXPECT_EQ(uart.Indexed(2), 8);
  // The count covers successful set-ups, the one with the unsupported rate included; the two
  // refusals that follow must leave it at 3.
  EXPECT_EQ(master.UartSetups(), 3u);
  master.SetCard(Base, 0);
  EXPECT_FALSE(master.InitUart());
  master.SetCard(0, 1500000);
  EXPECT_FALSE(master.InitUart());
  EXPECT_EQ(master.UartSetups(), 3u);
}

TEST_F(DpFixture, LoopbackEchoesThroughA128ByteFifo) {
  UartPort port(Base);
  ASSERT_TRUE(master.InitUart());
  port.SetLoopback(true);
  for (int i = 0; i < 130; ++i) port.Write(0, uint8_t(i));  // two bytes past the FIFO are lost
  // Comparing each byte with the running count shows that the FIFO keeps the first 128 values in
  // order and drops the late ones, rather than overwriting the oldest.
  int received = 0;
  while (port.Read(5) & 1) EXPECT_EQ(port.Read(0), received++);
  EXPECT_EQ(received, 128);
  // In loopback nothing may reach the line.
  EXPECT_EQ(bus.telegrams, 0u);
  port.SetLoopback(false);
  EXPECT_EQ(uart.ModemControl() & 0x1F, 0);
}

TEST_F(DpFixture, CardSettingsComeFromTheStoreAndBadTextKeepsTheOldValue) {
  ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\PBK210", "Adresse", "768"));
  ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\PBK210", "Speed", "500000"));
  master.ReadCardSettings();
  EXPECT_EQ(master.Base(), 0x300);
  EXPECT_EQ(master.BitRate(), 500000u);
  // The first text is not decimal and the second is one above the 16-bit range. Each round also
  // has an empty speed, so two rounds give the four messages expected below.
  for (const char* address : {"2a8", "65536"}) {
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\PBK210", "Adresse", address));
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\PBK210", "Speed", ""));
    master.ReadCardSettings();
    EXPECT_EQ(master.Base(), 0x300) << address;
    EXPECT_EQ(master.BitRate(), 500000u);
  }
  EXPECT_EQ(messages.size(), 4u);
  platform::regDeleteValue("SOFTWARE\\BREVANE\\PBK210", "Adresse");
  platform::regDeleteValue("SOFTWARE\\BREVANE\\PBK210", "Speed");
}

TEST_F(DpFixture, FramesEndAtTheirOwnLengthWhateverFollows) {
  bus.slaves[5].inputs = {1, 2, 3};
  // The slave sends these bytes after each answer. The master has to stop at the length the frame
  // itself gives, and the surplus must not turn up in the next answer.
  bus.trailing = {0x77, 0x77, 0x77};
  ASSERT_TRUE(master.InitUart());
  // SD1 answer to the FDL status request.
  EXPECT_TRUE(master.RequestFdlStatus(5));
  EXPECT_EQ(master.Received(), 6u);
  // SD2 answer to a data exchange: LE + 6.
  const uint8_t poll[] = {0x10, 5, 0, 0x6C, 0x71, 0x16};
  ASSERT_TRUE(master.Transfer(poll, sizeof poll, true));
  // LE is 6, three bytes of addresses and function code plus three inputs. Four header bytes, the
  // checksum and the end byte add the other 6, so 12 in all.
  EXPECT_EQ(master.Received(), 3u + 3 + 6);
  // SC answer to Set_Prm.
  const uint8_t prm[] = {0x68, 5, 5, 0x68, 0x85, 0x80, 0x6D, 61, 62, 0xED, 0x16};
  ASSERT_TRUE(master.Transfer(prm, sizeof prm, true));
  EXPECT_EQ(master.Received(), 1u);
  EXPECT_EQ(master.Frame()[0], 0xE5);
  // A silent address: nothing after the wait.
  EXPECT_FALSE(master.RequestFdlStatus(9));
  // The count is back to 0, so the previous answer cannot be taken for a new one.
  EXPECT_EQ(master.Received(), 0u);
}

TEST_F(DpFixture, ModularStationStartsAsOneAndSilentOnesGetOnlyTheProbe) {
  // Station 5's two rows are split by station 7's, so rows of one station need not be adjacent.
  WriteTable({{5, true, "1,$10", 3, "$11,$22", 2, 1}, {7, true, "", 0, "$10", 1, 0}, {5, false, "7", 1, "$33", 4, 2}});
  // Indexing alone puts a slave with default settings on the line.
  bus.slaves[5];
  bus.slaves[7].silent = true;
  uint8_t ok[256] = {};
  master.SetStationOkArray(ok);
  master.StartMaster();
  // Station 5: head then module, parameter count from the fields (3 + 1: one byte past the items stays 0).
  const std::vector<uint8_t> prm = {0x80, 10, 0, 37, 0x0A, 0x1B, 0, 1, 0x10, 0, 7};
  EXPECT_EQ(bus.slaves[5].prm, prm);
  EXPECT_EQ(bus.slaves[5].cfg, (std::vector<uint8_t>{0x11, 0x22, 0x33}));
  EXPECT_EQ(master.Station(5)->inputCount, 6);
  EXPECT_EQ(master.Station(5)->outputCount, 3);
  EXPECT_EQ(ok[5], 1);
  EXPECT_EQ(ok[7], 0);
  EXPECT_EQ(bus.slaves[7].requests, 1u);  // the probe only
  EXPECT_TRUE(master.Station(7));
  // Silence is not a refusal: the station keeps its record and is merely out of data exchange.
  EXPECT_FALSE(master.Station(7)->inDataExchange);
}

TEST_F(DpFixture, StationsThatDoNotFitAreRefusedAndReported) {
  std::string many;
  for (int i = 0; i < 127; ++i) many += "1,";  // 254 configuration bytes in two records
  // Station 3 is one input over the limit of 128. Station 4's first row fits with 127
  // configuration bytes, and its second makes 254, over 250, so the part already stored must go
  // too. Station 6 has a parameter that is not a number.
  WriteTable({{3, true, "", 0, "", 129, 0}, {4, true, "", 0, many, 1, 0}, {4, false, "", 0, many, 0, 0},
              {6, true, "x", 1, "", 1, 0},
              {8, true, "", 0, "$10", 1, 1}});
  bus.slaves[8];
  master.StartMaster();
  EXPECT_FALSE(master.Station(3));
  EXPECT_FALSE(master.Station(4));
  EXPECT_FALSE(master.Station(6));
  EXPECT_TRUE(master.Station(8)->inDataExchange);
  EXPECT_EQ(messages.size(), 3u);
}

struct DiagCase {
  unsigned standardBytes;
  size_t extBytes;
  unsigned recordLength;
};

TEST_F(DpFixture, DiagnosticRecordLengthIsClamped) {
  // The length counts two ident bytes, the address and the extended bytes: 3 + 5 = 8, while 3 +
  // 120 is cut to 100. A diagnostic shorter than the standard part gives 0.
  for (DiagCase c : {DiagCase{6, 0, 3}, DiagCase{6, 5, 8}, DiagCase{6, 120, 100}, DiagCase{1, 0, 0}}) {
    SCOPED_TRACE(c.extBytes);
    WriteTable({{5, true, "", 0, "$10", 1, 0}});
    ScriptedSlave& s = bus.slaves[5];
    s.diagStatus = 0x02;
    s.standardDiagBytes = c.standardBytes;
    s.extDiag.assign(c.extBytes, 0);
    for (size_t i = 0; i < c.extBytes; ++i) s.extDiag[i] = uint8_t(i + 1);
    uint8_t ok[256] = {}, diag[256] = {}, ext[256 * 101];
    std::memset(ext, 0xEE, sizeof ext);
    master.SetStationOkArray(ok);
    master.SetDiagFlagArray(diag);
    master.SetExtDiagArray(ext);
    master.ResetStationTable();
    master.StartMaster();
    EXPECT_EQ(ok[5], 0);
    EXPECT_EQ(diag[5], 1);
    // Records are 101 bytes apart, so station 5's starts at 505. Ident and address are expected
    // even where the length is 0.
    const uint8_t* record = ext + 5 * 101;
    EXPECT_EQ(record[0], c.recordLength);
    EXPECT_EQ(record[1], 0x1B);  // configured ident, low byte first
    EXPECT_EQ(record[2], 0x0A);
    EXPECT_EQ(record[3], 5);
    if (c.recordLength > 3) {
      EXPECT_EQ(record[4], 1);
      // Extended byte n has the value n and sits at index n + 3. At length 100 the last one is
      // therefore 97, at index 100, the end of the record.
      EXPECT_EQ(record[c.recordLength], c.recordLength - 3);
    }
    EXPECT_EQ(record[101], 0xEE);  // the next record untouched
  }
}

class Exchanging : public DpFixture {
 protected:
  // Leaves station 5 OK and settled. A failed ASSERT here returns from Start only, and the calling
  // test goes on.
  void Start(std::vector<uint8_t> inputs, int outputs) {
    WriteTable({{5, true, "", 0, "$10", int(inputs.size()), outputs}});
    bus.slaves[5].inputs = inputs;
    master.SetStationOkArray(ok);
    master.StartMaster();
    ASSERT_EQ(ok[5], 1);
    clock.ms += 80;
    ASSERT_FALSE(master.ExchangeStation(5, out, in));  // this call only settles
  }
  uint8_t ok[256] = {};
  uint8_t out[8] = {0xA1, 0xA2}, in[8] = {};
};

// Start is not used because it already settles the station. At 79 ms the call does nothing, at 80
// ms it only settles, and the third call is the first to move data.
TEST_F(Exchanging, FirstCallsWaitEightyMillisecondsAfterStartUp) {
  WriteTable({{5, true, "", 0, "$10", 2, 2}});
  bus.slaves[5].inputs = {4, 5};
  master.SetStationOkArray(ok);
  master.StartMaster();
  clock.ms = master.Station(5)->startupEnd + 79;
  EXPECT_FALSE(master.ExchangeStation(5, out, in));
  EXPECT_TRUE(bus.slaves[5].outputs.empty());
  clock.ms += 1;
  EXPECT_FALSE(master.ExchangeStation(5, out, in));
  EXPECT_TRUE(master.ExchangeStation(5, out, in));
  EXPECT_EQ(bus.slaves[5].outputs, (std::vector<uint8_t>{0xA1, 0xA2}));
  EXPECT_EQ(in[0], 4);
  EXPECT_EQ(in[1], 5);
  EXPECT_FALSE(master.ExchangeStation(6, out, in));  // not configured
}

TEST_F(Exchanging, InputsOnlyAndOutputsOnlyStations) {
  Start({7, 8}, 0);
  EXPECT_TRUE(master.ExchangeStation(5, out, in));
  EXPECT_EQ(in[1], 8);
  EXPECT_TRUE(bus.slaves[5].outputs.empty());  // polled with SD1
  master.ResetStationTable();
  Start({}, 2);
  EXPECT_TRUE(master.ExchangeStation(5, out, in));
  EXPECT_EQ(bus.slaves[5].outputs, (std::vector<uint8_t>{0xA1, 0xA2}));
  // With no inputs configured the slave has nothing but a short acknowledge to send, which must
  // count as success here.
  EXPECT_EQ(master.Station(5)->errorCount, 0u);
}

TEST_F(Exchanging, BadChecksumIsAFailedExchangeThatKeepsTheLastInputs) {
  Start({1, 2}, 2);
  ASSERT_TRUE(master.ExchangeStation(5, out, in));
  bus.slaves[5].inputs = {9, 9};
  bus.slaves[5].badFcs = true;
  // Cleared so that the values below can only come from the master, which puts the last good
  // inputs back.
  in[0] = in[1] = 0;
  EXPECT_TRUE(master.ExchangeStation(5, out, in));
  EXPECT_EQ(in[0], 1);
  EXPECT_EQ(in[1], 2);
  EXPECT_EQ(master.Station(5)->lastInputs[0], 1);
  EXPECT_EQ(master.Station(5)->errorCount, 1u);
  bus.slaves[5].badFcs = false;
  EXPECT_TRUE(master.ExchangeStation(5, out, in));
  EXPECT_EQ(in[0], 9);
  // One good answer clears the count, so only failures in a row add up.
  EXPECT_EQ(master.Station(5)->errorCount, 0u);
}

TEST_F(Exchanging, OnlyAnAnswerOfTheStationsInputCountIsTaken) {
  struct Case {
    const char* what;
    std::vector<uint8_t> answer;  // the slave's inputs; none: a short acknowledge
  };
  const Case cases[] = {{"one byte short", {9}}, {"one byte long", {9, 9, 9}}, {"short acknowledge", {}}};
  // Two outputs make the master send a data exchange, none makes it poll; the length check must
  // hold for both kinds of request.
  for (int outputs : {2, 0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (outputs ? " to a data exchange" : " to a poll"));
      // Each case needs a fresh slave, since the previous one was left with a wrong answer and its
      // station out of data exchange.
      bus.slaves[5] = {};
      master.ResetStationTable();
      Start({1, 2}, outputs);
      ASSERT_TRUE(master.ExchangeStation(5, out, in));
      bus.slaves[5].inputs = c.answer;
      // Six failures are tolerated, with the count rising by one each time; the seventh call,
      // after the loop, takes the station out.
      for (int i = 1; i <= 6; ++i) {
        EXPECT_TRUE(master.ExchangeStation(5, out, in));
        EXPECT_EQ(master.Station(5)->errorCount, unsigned(i));
        EXPECT_EQ(in[0], 1);  // the last inputs stand in
        EXPECT_EQ(in[1], 2);
        EXPECT_EQ(master.Station(5)->lastInputs[1], 2);
      }
      EXPECT_TRUE(master.ExchangeStation(5, out, in));
      EXPECT_EQ(ok[5], 0);
      EXPECT_FALSE(master.Station(5)->inDataExchange);
    }
  }
}

TEST_F(Exchanging, SevenFailuresLeaveDataExchangeAndRestartComesAfter2500ms) {
  Start({1, 2}, 2);
  ASSERT_TRUE(master.ExchangeStation(5, out, in));
  bus.slaves[5].silent = true;
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(master.ExchangeStation(5, out, in));
    EXPECT_EQ(ok[5], 1) << i;
    EXPECT_EQ(in[0], 1);  // the last inputs stand in
  }
  EXPECT_TRUE(master.ExchangeStation(5, out, in));
  EXPECT_EQ(ok[5], 0);
  EXPECT_FALSE(master.Station(5)->inDataExchange);
  // Within 2500 ms: inputs zero-filled, nothing sent.
  bus.slaves[5].silent = false;
  // The slave could answer again from here, so an unchanged telegram count proves that the master
  // itself holds back.
  const unsigned telegrams = bus.telegrams;
  in[0] = 0x55;
  clock.ms += 2400;
  EXPECT_TRUE(master.ExchangeStation(5, out, in));
  EXPECT_EQ(in[0], 0);
  EXPECT_EQ(bus.telegrams, telegrams);
  // Then the station is started again and exchanges once settled.
  clock.ms += 200;
  // 2600 ms have now passed, so this call restarts the station. It returns true before any input
  // data is exchanged, and the usual 80 ms of settling follow.
  EXPECT_TRUE(master.ExchangeStation(5, out, in));
  EXPECT_EQ(ok[5], 1);
  clock.ms += 80;
  EXPECT_FALSE(master.ExchangeStation(5, out, in));
  // Its failures are counted anew: one bad answer does not take it out again.
  bus.slaves[5].badFcs = true;
  // The count had reached seven before the restart; had it been kept, this failure would end data
  // exchange at once.
  EXPECT_TRUE(master.ExchangeStation(5, out, in));
  EXPECT_EQ(ok[5], 1);
  EXPECT_TRUE(master.Station(5)->inDataExchange);
  bus.slaves[5].badFcs = false;
  EXPECT_TRUE(master.ExchangeStation(5, out, in));
  EXPECT_EQ(in[0], 1);
}

TEST_F(Exchanging, DiagnosticFunctionCodeFetchesTheDiagnostic) {
  Start({1, 2}, 2);
  uint8_t diag[256] = {};
  // Set after start-up, so the flag seen below can only come from this exchange.
  master.SetDiagFlagArray(diag);
  // 0x0A marks the answer as high priority, which is how a DP slave announces a diagnostic. The
  // master fetches it within the same call, and the station stays OK.
  bus.slaves[5].exchangeFc = 0x0A;
  bus.slaves[5].diagStatus = 0x08;
  EXPECT_TRUE(master.ExchangeStation(5, out, in));
  EXPECT_EQ(diag[5], 1);
  EXPECT_EQ(ok[5], 1);
}

TEST_F(DpFixture, EveryWaitIsBoundedWithoutAUartOrPortDevice) {
  // Plain ports: the line status never shows an empty transmitter.
  AttachSimulatedUart(0, nullptr);
  const uint8_t sd1[] = {0x10, 5, 0, 0x49, 0x4E, 0x16};
  const uint32_t start = clock.ms;
  // The virtual clock advances one millisecond per turn of a wait loop, so a wait that ignored the
  // clock would hang here instead of failing.
  EXPECT_FALSE(master.Transfer(sd1, sizeof sd1, true));
  EXPECT_LT(clock.ms - start, 100u);
  // A failed port device fails at once.
  setenv("KPLC_PORTIO", "/nonexistent/port", 1);
  std::string error;
  EXPECT_FALSE(OpenPortDevice(error));
  unsetenv("KPLC_PORTIO");
  // The variable is already unset, yet the port requests still fail: the failed state lasts until
  // a later open succeeds, as the last line checks.
  EXPECT_FALSE(master.InitUart());
  EXPECT_FALSE(master.Transfer(sd1, sizeof sd1, true));
  EXPECT_TRUE(OpenPortDevice(error));
}

}  // namespace
