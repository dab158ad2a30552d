/*
 * Answers Modbus requests arriving on a descriptor the caller opened and still owns, from a thread
 * that runs between construction and destruction.
 */
#include "runtime/natives/tests/rtuslave.h"

#include <stdlib.h>

RtuSlave::RtuSlave(int fd, int slave) {
  ctx_ = modbus_new_rtu("/dev/null", 115200, 'N', 8, 1);
  modbus_set_slave(ctx_, slave);
  modbus_set_debug(ctx_, getenv("MBDEBUG") != nullptr);
  modbus_set_socket(ctx_, fd);
  map_ = modbus_mapping_new(64, 64, 64, 64);
  thread_ = std::thread([this] { Serve(); });
}

RtuSlave::~RtuSlave() {
  stop_ = true;
  thread_.join();
  modbus_mapping_free(map_);
  modbus_free(ctx_);
}

void RtuSlave::Serve() {
  // The 100 ms limit lets an idle loop see stop_, so the destructor's join returns.
  modbus_set_indication_timeout(ctx_, 0, 100000);
  uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
  while (!stop_) {
    int n = modbus_receive(ctx_, query);
    std::lock_guard<std::mutex> hold(lock_);
    if (n <= 0) continue;
    ++requests_;
    modbus_reply(ctx_, query, n, map_);
  }
}
