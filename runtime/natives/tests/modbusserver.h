#pragma once
// A Modbus TCP server for the tests, on 127.0.0.1, answered by Debian's libmodbus: its own thread
// serves every connection from one register map. Stop closes the port and every connection; Start
// again opens the same port. A silent server accepts and reads but never answers; a refused table is
// answered with the exception "illegal data address".
#include <cstdint>
#include <mutex>
#include <thread>

#include <modbus/modbus.h>

class TestModbusServer {
 public:
  TestModbusServer();
  ~TestModbusServer();
  bool Start(bool silent = false);  // the first start takes an ephemeral port
  void Stop();
  int Port() const { return port_; }

  // The map: 100 coils, 100 discrete inputs, 200 holding and 100 input registers.
  void SetHolding(int address, uint16_t value);
  uint16_t Holding(int address);
  void SetCoil(int address, bool value);
  bool Coil(int address);
  void SetDiscrete(int address, bool value);
  void SetInput(int address, uint16_t value);
  int Requests();     // requests answered so far
  int Connections();  // connections accepted so far
  int Open();         // connections open now
  // Requests whose first address is address are refused from now on; -1 refuses none.
  void Refuse(int address);

 private:
  void Serve();

  modbus_t* ctx_;
  modbus_mapping_t* map_;
  std::mutex mutex_;
  std::thread thread_;
  int listener_ = -1, wake_[2] = {-1, -1}, port_ = 0, requests_ = 0, connections_ = 0, open_ = 0, refused_ = -1;
  bool silent_ = false;
};
