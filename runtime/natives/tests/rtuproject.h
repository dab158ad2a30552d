#pragma once
// The driver project with a Modbus RTU slave, Debian's libmodbus serving slave 1, on a pseudo-terminal
// named as COM2, beside the Host Link peer on COM1.
#include <fcntl.h>
#include <stdlib.h>

#include <memory>

#include "runtime/natives/tests/driverproject.h"
#include "runtime/natives/tests/rtuslave.h"

class RtuDriverProject : public DriverProject {
 protected:
  void SetUp() override {
    DriverProject::SetUp();
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM2", ptsname(master_)));
    slave_ = std::make_unique<RtuSlave>(master_);
  }
  void TearDown() override {
    DriverProject::TearDown();
    slave_.reset();
    close(master_);
  }

  // The slave's holding register at address.
  void SetRegister(int address, uint16_t value) {
    slave_->With([&](modbus_mapping_t& m) { m.tab_registers[address] = value; });
  }
  uint16_t Register(int address) {
    uint16_t value = 0;
    slave_->With([&](modbus_mapping_t& m) { value = m.tab_registers[address]; });
    return value;
  }

  int master_ = -1;
  std::unique_ptr<RtuSlave> slave_;
};
