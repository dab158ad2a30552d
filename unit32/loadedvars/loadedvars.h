#pragma once
// Live access by name to the variables of the units loaded in this process's own loader: the ladder
// and grafcet editors' live views read and write them through these. A name is a variable name,
// optionally followed by an index in square brackets (an array element) and, for the Boolean
// accessors, by a point and a bit number (bit n of an Integer, Word or Byte).
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pascal/loader/loader.h"

// Upper-cased variable name -> a copy of the loader's record of it. A record is valid for the program
// table it was taken from: the first look-up after any load or unload finds the cache emptied.
class TLoadedVarCache {
 public:
  // The record cached for the name, or nullptr.
  const TVarRun* Find(const std::string& upperName);
  void Add(const std::string& upperName, const TVarRun& record);
  void Clear();
  size_t Count() const { return records_.size(); }

 private:
  void ClearWhenTableChanged();

  std::unordered_map<std::string, TVarRun> records_;
  uint32_t generation_ = 0;  // the loader's generation the records belong to
};

extern TLoadedVarCache LoadedVarCache;

// Bit n of an Integer (0-31), Word (0-15) or Byte (0-7) variable or element, or a Boolean. False for
// a name that is not loaded, an element outside the array's bounds, a missing or out-of-range bit
// number, and any other type.
bool GetLoadedBool(const std::string& name);
// Sets or clears that bit, or stores 1 or 0 into a Boolean; nothing where GetLoadedBool gives false.
void SetLoadedBool(const std::string& name, bool value);

// The value of an Integer, Word, Byte, Real, Single, Double or String variable or element as text
// (reals in the general format with a point). True whenever the variable (element) exists; the text
// is left as it was for other types. False for an empty name or a numeric literal.
bool GetLoadedVarText(const std::string& name, std::string& text);
// Writes the value the text gives: integers read leniently and kept to the variable's width, reals
// parsed (a text that is no number writes nothing), strings cut to 255 characters. True when written.
bool SetLoadedVarText(const std::string& name, const std::string& text);
