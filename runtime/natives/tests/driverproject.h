#pragma once
// A project folder of the test's own for the generated driver units run by the real run-time: an
// MVarglob with both drivers' globals, a few Word and Boolean variables and a scan count, the library
// units, COM1 on a Host Link PLC peer, the unit sources written as the tools write them and compiled by
// kpc.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/tests/unitkit.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/tests/waitfor.h"
#include "tools/shared/tests/hostlinkpeer.h"
#include "tools/tesker/omronunit.h"
#include "unit32/varkpu/varkpu.h"

// One request of PCOmron as its generator writes it: the quoted unit, header and address, the count
// and the variable.
// A request as the e2e tests list them: unit, header, address, count, variable.
struct HostLinkRequest {
  std::string unit, header, address;
  int count;
  std::string variable;
};

// PCOmron as Tesker generates it, for requests on port with the settings as Tesker's lists show them.
inline std::string PCOmronText(const std::vector<HostLinkRequest>& requests, int port, const TeskerSettings& settings) {
  TeskerSettings s = settings;
  s.port = "Com" + std::to_string(port);
  std::vector<OmronRequest> list;
  for (const HostLinkRequest& r : requests) list.push_back({0, r.header, r.unit, r.variable, r.address, r.count});
  return OmronUnitText(s, list);
}

class DriverProject : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    ASSERT_EQ(access(KPLC_CYCLOR, X_OK), 0);
    ASSERT_TRUE(peer_.Ok());
    std::ofstream(folder_ / "MVarglob.pas") << "UNIT\nInterface\nVAR\n"
                                               "STATUSOMRON : ARRAY[0..255] OF Boolean;\n"
                                               "COMOMRONOK : Boolean;\n"
                                               "STATUSMODBUS : ARRAY[0..255] OF Boolean;\n"
                                               "COMMODBUSOK : Boolean;\n"
                                               "MOTS : ARRAY[0..9] OF Word;\n"
                                               "FLAGS : ARRAY[0..7] OF Boolean;\n"
                                               "OUTW : ARRAY[0..3] OF Word;\n"
                                               "MBW : ARRAY[0..1] OF Word;\n"
                                               "LONGW : ARRAY[0..254] OF Word;\n"
                                               "LONGO : ARRAY[0..254] OF Word;\n"
                                               "LONGF : ARRAY[0..254] OF Boolean;\n"
                                               "SCANS : Integer;\n"
                                               "BEGIN\nEND.\n";
    Compiler c;
    ASSERT_TRUE(c.CompileFile((folder_ / "MVarglob.pas").string()) && c.WriteKpuFile()) << c.errorText;
    for (const char* unit : {"Serial.KPU", "Omron.KPU", "Modbus.KPU", "SysPLC.KPU"})
      std::filesystem::copy_file(std::filesystem::path(KPLC_MODULES) / unit, folder_ / unit);
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM1", peer_.Device()));
    ASSERT_TRUE(InitRuntimeLink());
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    if (cyclor_ > 0) platform::stopProcess(cyclor_);
    std::filesystem::current_path("/");
    UnitTest::TearDown();
  }

  // Writes <name>.Pas and compiles it with kpc; true when its unit file was written.
  bool Compile(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / (name + ".Pas"), std::ios::binary) << text;
    std::filesystem::remove(folder_ / (name + ".KPU"));
    pid_t kpc = platform::spawnProcess({KPLC_KPC, (folder_ / (name + ".Pas")).string()});
    return kpc > 0 && platform::waitProcess(kpc) == 0 && std::filesystem::exists(folder_ / (name + ".KPU"));
  }

  // Starts the run-time on the units of the list.
  void StartRuntime(const std::string& units) {
    std::ofstream(folder_ / "Prog.plc") << units;
    cyclor_ = platform::spawnProcess({KPLC_CYCLOR});
    ASSERT_GT(cyclor_, 0);
    ASSERT_TRUE(WaitFor(RuntimeConnected));
    InitVarKpu();
  }

  static bool Status(const char* array, int first, int last, bool value) {
    for (int i = first; i <= last; ++i)
      if (GetVarBool(std::string(array) + "[" + std::to_string(i) + "]") != value) return false;
    return true;
  }

  HostLinkPeer peer_;
  pid_t cyclor_ = 0;
};
