#pragma once
// The text typed into a ladder cell turned into the operand that generated code uses.
#include <cstdint>
#include <string>

// Operand kinds (the cell's connection kind).
namespace ok {
enum : uint8_t { NumericVariable = 0, Boolean = 1, Numeric = 2, Text = 3, Verbatim = 5 };
}

// A mnemonic stands for its variable. Kinds: 0 a numeric global variable; 1 a Boolean variable, a
// Boolean array element or a bit of an integer ("W.3", "T[2].3"); 2 a numeric variable or a constant;
// 3 a string variable or a literal; 5 the text unchanged. The operand is emptied when the text does
// not fit the kind.
void ResolveLadderOperand(const std::string& text, uint8_t kind, std::string& operand);
