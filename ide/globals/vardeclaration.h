#pragma once
// The declaration line that the variable dialogs add to the global-variable unit, piece by piece:
// " NAME : ", the array prefix for more than one element, the type with its initial value, then the
// comment.
#include <cstdint>
#include <string>

struct VarDeclaration {
  std::string name;     // written as given
  uint8_t type = 4;     // Pascal type code: 3 Boolean, 4 Integer, 5 Real, 7 Byte, 9 String, 20 Word
  int32_t count = 1;    // elements; above 1 an array, which takes no initial value
  bool trueValue = false;   // Boolean: initialised to True
  std::string initial{};  // other types: the initial value as typed (blanks and tabs trimmed here)
  std::string comment{};  // trimmed here; none when empty
};

// The line as "CreVar" writes it (freeForm false: " Real =" before a real value) or as "PossibleVar"
// does (" Real="). A String value has its quotes doubled; braces in the comment become parentheses, so
// the comment cannot end early. An integer value that is no literal of the compiler ("+5", "0x1F") is
// written as its decimal value. False when an Integer, Word or Byte initial value reads as no integer or
// a Real one as no real number.
bool ComposeDeclaration(const VarDeclaration& d, bool freeForm, std::string& line);
