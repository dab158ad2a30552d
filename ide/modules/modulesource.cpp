/*
 * Turns a module's parameter lists, used units and body into the lines of a Pascal unit and back.
 * Writing builds the interface lines, then repeats the header and appends the body; both headers
 * come from one function and so stay identical. Reading scans tokens for the uses clauses and
 * headers, then takes the body from the raw text by line number, which keeps its layout as typed.
 * Type codes, grid texts and written types are mapped by separate functions that must agree when a
 * type is added.
 */
#include "ide/modules/modulesource.h"

#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "pascal/compiler/tokens.h"
#include "pascal/kpu/typecodes.h"
#include "pascal/modparams/kpreal.h"
#include "pascal/modparams/modparams.h"
#include "platform/paths.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"

namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// What a parameter's type adds after its name in the header.
std::string WrittenType(uint8_t type, bool output) {
  switch (type) {
    case pt::Word: return ":Word";
    case pt::Real: return ":Real";
    case pt::String: return ":String";
    // Either code is written by direction: IntBool for an output, Boolean for an input.
    case pt::Boolean: case pt::IntBool: return output ? ":IntBool" : ":Boolean";
    case pt::All: return "";
    default: return ":Integer";
  }
}

// The parameter list after "(" (the scanner on its first token), up to the closing ")".
void ReadParams(KPRealParser& p, ModuleText& module) {
  // Emptied for each header, so the last one read decides and the pins of the interface header are
  // not doubled.
  module.inputs.clear();
  module.outputs.clear();
  // One round takes one group: "Var a,b:Integer;" gives two outputs of the same type, and Var
  // holds for that group alone.
  while (p.Code() == tk::Var || p.Code() == tk::Ident) {
    const bool output = p.Code() == tk::Var;
    if (output) p.NextToken();
    std::vector<std::string> names;
    for (;;) {
      names.push_back(p.Text());
      p.NextToken();
      if (p.Code() != tk::Comma) break;
      p.NextToken();
    }
    // A group without a colon keeps All, which WrittenType turns back into no type at all.
    uint8_t type = pt::All;
    if (p.Code() == tk::Colon) {
      p.NextToken();
      type = TokenTypeCode(p.Code());
      p.NextToken();
    }
    // Entry is dropped because ModuleHeaderLine writes it itself; kept, it would appear twice
    // after the next save.
    for (const std::string& name : names)
      if (AsciiUpper(name) != "ENTRY") (output ? module.outputs : module.inputs).push_back({AsciiLower(name), type});
    if (p.Code() != tk::Semicolon && p.Code() != tk::RParen) return;
    p.NextToken();
  }
}

bool FileExists(const std::string& path) { return access(platform::resolvePath(path).c_str(), F_OK) == 0; }

}  // namespace

std::string NextFreeModuleName() {
  std::string name = "Noname";
  // With Noname.MF and Noname1.MF present, the names tried are Noname, Noname1 and Noname2, and
  // the last is returned.
  for (int n = 1; FileExists(ModulesFolder + "/" + name + ".MF"); ++n) name = "Noname" + std::to_string(n);
  return name;
}

bool IsModuleIdentifier(const std::string& name) {
  return IsIdentifier(name) && KPRealKeyword(AsciiUpper(name)) == tk::Ident;
}

std::string ParamTypeText(uint8_t type) {
  switch (type) {
    case pt::Word: return "Word";
    case pt::Real: return "Real";
    case pt::String: return "String";
    case pt::Boolean: case pt::IntBool: return "Boolean";
    case pt::All: return "All";
    default: return "Integer";
  }
}

uint8_t ParamTypeOfText(const std::string& text, bool output) {
  if (text == "Word" && output) return pt::Word;
  if (text == "Real") return pt::Real;
  if (text == "String") return pt::String;
  if (text == "Boolean") return output ? pt::IntBool : pt::Boolean;
  if (text == "All") return pt::All;
  return pt::Integer;
}

std::string NextParamTypeText(const std::string& text, bool output) {
  static const std::vector<std::string> inputs = {"Integer", "Boolean", "String", "Real"};
  static const std::vector<std::string> outputs = {"Integer", "Word", "Boolean", "String", "Real", "All"};
  const std::vector<std::string>& cycle = output ? outputs : inputs;
  auto at = std::find(cycle.begin(), cycle.end(), text);
  // Reached by a type outside the cycle, such as the All of an untyped input.
  if (at == cycle.end()) return "Integer";
  return ++at == cycle.end() ? cycle.front() : *at;
}

std::string ModuleHeaderLine(const std::string& name, const ModuleParams& inputs, const ModuleParams& outputs) {
  std::string line = "SObject Procedure " + name + "( Entry : Boolean ";
  for (const ModuleParam& p : inputs) line += ";" + p.name + WrittenType(p.type, false);
  for (const ModuleParam& p : outputs) line += ";Var " + p.name + WrittenType(p.type, true);
  return line + ");";
}

std::vector<std::string> ModuleInterfaceLines(const std::string& name, const ModuleText& module) {
  std::vector<std::string> lines = {"UNIT", "Interface"};
  if (!module.uses.empty()) {
    std::string uses = "Uses ";
    for (size_t i = 0; i < module.uses.size(); ++i) uses += (i ? "," : "") + module.uses[i];
    lines.push_back(uses + ";");
  }
  lines.push_back(ModuleHeaderLine(name, module.inputs, module.outputs));
  lines.push_back("Implementation");
  return lines;
}

// Must match what ModuleFileLines puts before the body: UNIT, Interface, header, Implementation
// and header are five lines, and a uses line makes six.
int ModuleBodyFirstLine(const ModuleText& module) { return module.uses.empty() ? 6 : 7; }

std::vector<std::string> ModuleFileLines(const std::string& name, const ModuleText& module) {
  std::vector<std::string> lines = ModuleInterfaceLines(name, module);
  lines.push_back(ModuleHeaderLine(name, module.inputs, module.outputs));
  size_t end = module.body.size();
  while (end > 0 && Trim(module.body[end - 1]).empty()) --end;
  lines.insert(lines.end(), module.body.begin(), module.body.begin() + long(end));
  // The end == 0 test comes first so that an empty or blank body never indexes before its first
  // line; such a body becomes a lone "End;".
  if (end == 0 || AsciiUpper(Trim(module.body[end - 1])) != "END;") lines.push_back("End;");
  return lines;
}

ModuleText ReadModuleText(const std::string& text, int& bodyLine) {
  ModuleText module;
  // Put in before scanning, so a text that does not name it still gets it; the comparison below
  // ignores letter case and keeps a second one out.
  module.uses.push_back("Sysplc");
  bodyLine = 0;
  KPRealParser p(text);
  int headers = 0;
  while (p.Code() != tk::Eof && headers < 2) {
    if (p.Code() == tk::Uses) {
      for (p.NextToken(); p.Code() != tk::Semicolon && p.Code() != tk::Eof; p.NextToken()) {
        if (p.Code() == tk::Comma) continue;
        const std::string name = p.Text();
        const bool held = std::any_of(module.uses.begin(), module.uses.end(),
                                      [&](const std::string& used) { return AsciiUpper(used) == AsciiUpper(name); });
        if (!held && !name.empty()) module.uses.push_back(name);
      }
    } else if (p.Code() == tk::SObject) {
      ++headers;
      // In a header without a list the third token is the ";" itself, so ReadParams finds no name
      // and leaves both lists empty.
      for (int i = 0; i < 3 && p.Code() != tk::Eof; ++i) p.NextToken();  // PROCEDURE, the name, "("
      if (p.Code() == tk::LParen) p.NextToken();
      ReadParams(p, module);
      while (p.Code() != tk::Semicolon && p.Code() != tk::Eof) p.NextToken();
      p.NextToken();
      bodyLine = p.Code() == tk::Eof ? 0 : p.Line();
      // The current token is already the first one after the header; the NextToken below would
      // skip it, and a Uses or SObject standing there would be missed.
      continue;
    }
    p.NextToken();
  }
  if (bodyLine > 0) {
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (n >= bodyLine) module.body.push_back(line);
    }
  }
  return module;
}
