#pragma once
// The storage of the built-in variables of the system unit, with their initial values. The parameter
// area keeps the layout programs rely on: four integer cells followed by the index cell, four 10-byte
// reals 12 bytes apart, four Boolean bytes.
#include <cstdint>
#include <string_view>

struct SystemVariables {
  int32_t NTVENDORID = 0;
  int32_t NTBUSTYPE = 1;
  int32_t DEBUTESP = 0;
  uint8_t KPUSOURCE[256] = {};
  int32_t POTENTIEL = -1;  // the ladder power word
  int32_t BT_100 = 0;
  int32_t BT_10 = 0;
  uint8_t START_PROG = 0;
  uint8_t END_PROG = 0;
  uint8_t BNONE = 0;
  uint8_t RNONE[12] = {};
  int32_t INONE = 0;
  int32_t USBCHANGE = 0;
  int32_t FORMMSGS = 0;
  int32_t Param[4] = {};         // _PARAM1 .. _PARAM4
  int32_t IndiceFunc = 0;        // _INDICEFunc
  uint8_t ParamExt[4][12] = {};  // _PARAM1Ext .. _PARAM4Ext
  uint8_t ParamBol[4] = {};      // _PARAM1EBol, _PARAM2Bol .. _PARAM4Bol
  int32_t CallFunc = 0;          // _CALLFUNC
};

extern SystemVariables SysVars;

// The storage of the built-in variable of that name, compared without regard to case (compiled code
// records names in upper case, some built-ins are registered in mixed case); nullptr for any other.
void* BuiltinVarAddress(std::string_view name);
