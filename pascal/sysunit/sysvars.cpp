/*
 * Keeps the one instance of the built-in variables and finds each of them by its Pascal name. The
 * table pairs a name with the address of its field in SysVars, so a lookup hands out the live
 * storage and no copy.
 */
#include "pascal/sysunit/sysvars.h"

#include <strings.h>

#include <string>

SystemVariables SysVars;

namespace {

struct Storage {
  const char* name;
  void* address;
};

const Storage storage[] = {
    {"NTVENDORID", &SysVars.NTVENDORID},   {"NTBUSTYPE", &SysVars.NTBUSTYPE},
    {"DEBUTESP", &SysVars.DEBUTESP},       {"KPUSOURCE", SysVars.KPUSOURCE},
    {"POTENTIEL", &SysVars.POTENTIEL},     {"BT_100", &SysVars.BT_100},
    {"BT_10", &SysVars.BT_10},             {"START_PROG", &SysVars.START_PROG},
    {"END_PROG", &SysVars.END_PROG},       {"BNONE", &SysVars.BNONE},
    {"RNONE", SysVars.RNONE},              {"INONE", &SysVars.INONE},
    {"USBCHANGE", &SysVars.USBCHANGE},     {"FORMMSGS", &SysVars.FORMMSGS},
    {"_PARAM1", &SysVars.Param[0]},        {"_PARAM2", &SysVars.Param[1]},
    {"_PARAM3", &SysVars.Param[2]},        {"_PARAM4", &SysVars.Param[3]},
    {"_INDICEFunc", &SysVars.IndiceFunc},  {"_PARAM1Ext", SysVars.ParamExt[0]},
    {"_PARAM2Ext", SysVars.ParamExt[1]},   {"_PARAM3Ext", SysVars.ParamExt[2]},
    {"_PARAM4Ext", SysVars.ParamExt[3]},   {"_PARAM1EBol", &SysVars.ParamBol[0]},
    {"_PARAM2Bol", &SysVars.ParamBol[1]},  {"_PARAM3Bol", &SysVars.ParamBol[2]},
    {"_PARAM4Bol", &SysVars.ParamBol[3]},  {"_CALLFUNC", &SysVars.CallFunc},
};

}  // namespace

void* BuiltinVarAddress(std::string_view name) {
  // The lengths are compared first: strncasecmp alone stops after name.size() characters, so
  // _PARAM1 would also match _PARAM1Ext. It also lets name be a view without a closing zero byte.
  for (const Storage& s : storage)
    if (name.size() == std::char_traits<char>::length(s.name) && strncasecmp(name.data(), s.name, name.size()) == 0)
      return s.address;
  return nullptr;
}
