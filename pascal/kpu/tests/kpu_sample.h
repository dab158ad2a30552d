// A unit image that fills every section of the format, shared by the reader tests and the fuzz seed.
#pragma once

#include "pascal/kpu/kpufile.h"

// The tests assert many of these values literally, so a change here has to be matched there.
inline KpuUnit SampleKpu() {
  KpuUnit u;
  u.compileTime = 45000.5;
  // X takes 4 bytes and TAGS 10, one for each index from 1 to 10, which gives the record's 14.
  u.types.push_back({"TPOINT", 14, {{"X", pt::Integer, "", 4, pt::Unknown, 0, 0},
                                    {"TAGS", pt::Array, "", 1, pt::Byte, 1, 10}}});
  u.vars.push_back({"COUNT", 0, 4, pt::Integer, pt::Unknown, 0, 0, 0, true, "", "5", ""});
  // Shares offset 4 with 'hello' because an integer constant takes no room; P then follows at 4 +
  // 256 = 260.
  u.vars.push_back({"TEN", 4, 4, pt::ConstInt, pt::Unknown, 0, 0, 0, true, "", "10", ""});
  u.vars.push_back({"'hello'", 4, 256, pt::ConstStr, pt::Unknown, 0, 0, 0, false, "", "hello", ""});
  u.vars.push_back({"P", 260, 14, pt::OtherType, pt::Unknown, 0, 0, 0, true, "", "", "TPOINT"});
  u.routines.push_back({"STEP", 0, false, 0, pt::Procedure, pt::Unknown, true, false, false, "", "",
                        {{true, pt::Integer, "A"}, {false, pt::String, "S"}}});
  u.routines.push_back({"BEEP", 0, false, 0, pt::Function, pt::Boolean, true, true, true, "kernel32.dll",
                        "Beep", {{true, pt::Integer, "F"}}});
  u.equivalents.push_back({"TEMP", "GETTEMP", "SETTEMP", true});
  u.library = true;
  u.usedUnits = {"SysPLC", "MVARGLOB"};
  u.cycleEntry = 4;
  u.code = {0xC3, 0x90, 0x90, 0x90, 0x55, 0x8B, 0xEC, 0xB8, 0, 0, 0, 0, 0xB8, 0, 0, 0, 0, 0xFF, 0x15, 0, 0, 0, 0, 0xC3};
  // Each code offset, here and in routineFixups, starts four zero bytes within the 24 bytes of
  // code.
  u.dataFixups = {{"COUNT", 8, 0}, {"COUNT", 13, 0}, {"P SYSPLC", 13, 4}};
  u.routineFixups = {{"INTTOSTR", 19}};
  u.dataSize = DataSize(u);
  return u;
}
