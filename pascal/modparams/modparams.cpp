/*
 * Turns a module's source into the pins of its ladder block. The source is scanned up to the
 * SOBJECT token, and the one list parser that follows serves callers with their own lists, the
 * shared block lists and a scanner already standing at the parenthesis. The target lists are
 * refilled only once the parameters have been collected, so a missing parenthesis costs a caller
 * of that parser nothing.
 */
#include "pascal/modparams/modparams.h"

#include <fstream>
#include <iterator>

#include <unistd.h>

#include "pascal/compiler/parser.h"
#include "pascal/compiler/tokens.h"
#include "pascal/kpu/typecodes.h"
#include "platform/paths.h"

PinList BlockInputPins;
PinList BlockOutputPins;

namespace {

bool ReadSource(const std::string& path, std::string& text) {
  std::string resolved = platform::resolvePath(path);
  if (access(resolved.c_str(), R_OK) != 0) return false;
  std::ifstream in(resolved, std::ios::binary);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) || in.eof();
}

// Collected in source order first, because a group's type comes after its names and has to be
// filled in backwards.
struct Param {
  std::string name;
  uint8_t type;
  bool output;
};

}  // namespace

uint8_t TokenTypeCode(uint8_t token) {
  switch (token) {
    case tk::TBoolean: return pt::Boolean;
    case tk::TInteger: return pt::Integer;
    case tk::TReal: return pt::Real;
    case tk::TChar: return pt::Char;
    case tk::TByte: return pt::Byte;
    case tk::TString: return pt::String;
    case tk::TIntBool: return pt::IntBool;
    case tk::TWord: return pt::Word;
    case tk::StringLit: return pt::ConstStr;
    case tk::IntLit: return pt::ConstInt;
    case tk::RealLit: return pt::ConstReal;
    default: return pt::Unknown;
  }
}

std::string ParamTypeName(uint8_t typeCode) {
  switch (typeCode & 0x7F) {
    case 3: case 17: return "Boolean";
    case 4: return "Integer";
    case 5: return "Real";
    case 9: return "String";
    case 19: return "All";
    case 20: return "Word";
    default: return "Unknown";
  }
}

namespace {

// False, the lists untouched, when the current token opens no parameter list.
bool ParsePins(TParser& p, PinList& inputs, PinList& outputs) {
  if (p.Code() != tk::LParen) return false;
  std::vector<Param> params;
  p.NextToken();
  while ((p.Code() == tk::Var || p.Code() == tk::Ident) && params.size() < MaxModuleParams) {
    bool output = p.Code() == tk::Var;
    if (output) p.NextToken();
    size_t first = params.size();
    params.push_back({p.Text(), pt::All, output});
    p.NextToken();
    while (p.Code() == tk::Comma && params.size() < MaxModuleParams) {
      p.NextToken();
      params.push_back({p.Text(), pt::All, output});
      p.NextToken();
    }
    if (p.Code() == tk::Colon) {
      p.NextToken();
      // With "Entry : Boolean; A, B : Real" the second group starts at first = 1, so entries 1 and
      // 2 both get Real and Entry keeps Boolean.
      uint8_t type = TokenTypeCode(p.Code());
      for (size_t i = first; i < params.size(); ++i) params[i].type = type;
      p.NextToken();
    } else {
      // A group without a type is untyped, passed by address: an output of type All.
      for (size_t i = first; i < params.size(); ++i) params[i].output = true;
    }
    // Steps over the ";" between groups or the closing ")"; after the latter the heading's own ";"
    // is neither Var nor Ident and ends the loop.
    p.NextToken();
  }
  inputs.clear();
  outputs.clear();
  for (const Param& param : params) {
    // The comparison is exact: "entry" in lower case stays in the list as an ordinary Boolean
    // input.
    if (param.name == "Entry") continue;
    (param.output ? outputs : inputs).push_back({param.name, param.type});
  }
  return true;
}

}  // namespace

void ParseModuleParams(TParser& p) { ParsePins(p, BlockInputPins, BlockOutputPins); }

ModulePins ReadModulePins(const std::string& path, PinList& inputs, PinList& outputs) {
  std::string text;
  // The .IMF file is tried only when .MF cannot be read, and the lists must not be cleared before
  // this return, since NoFile promises them unchanged.
  if (!ReadSource(path + ".MF", text) && !ReadSource(path + ".IMF", text)) return ModulePins::NoFile;
  inputs.clear();
  outputs.clear();
  TParser p(std::move(text));
  while (p.Code() != tk::SObject && p.Code() != tk::Eof) p.NextToken();
  if (p.Code() != tk::SObject) return ModulePins::NoHeading;
  for (int i = 0; i < 3; ++i) p.NextToken();  // PROCEDURE, the name, "("
  // A heading without parameters, such as "SObject Procedure Blk;", has ";" here instead of "(",
  // which makes it NoHeading with both lists already empty.
  return ParsePins(p, inputs, outputs) ? ModulePins::Read : ModulePins::NoHeading;
}

void ReadModuleParams(const std::string& path) { ReadModulePins(path, BlockInputPins, BlockOutputPins); }
