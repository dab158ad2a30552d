// Literals used as operands become unnamed constants of the unit: integers (folded into the code, so
// they take no storage), reals and strings (placed in the unit's data and given their value at load).
#include "pascal/compiler/compiler.h"
#include "pascal/compiler/tokens.h"

TVar& Compiler::Literal(uint8_t type, const std::string& text) {
  std::string name = type == pt::ConstStr ? "'" + text + "'" : text;
  int known = type == pt::ConstStr ? FindStringConst(name) : FindVar(name);
  if (known >= 0 && vars[size_t(known)].type == type && vars[size_t(known)].value == text) return vars[size_t(known)];
  TVar& v = vars.emplace_back();
  v.name = name;
  v.hash = KeywordHash(name);
  v.type = type;
  v.size = StorageSize(type, false, true);
  v.value = text;
  PlaceVar(v);
  return v;
}
