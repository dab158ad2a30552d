#pragma once
// Two questions the environment's form code asks every pass: whether the current object has just lost
// the keyboard focus, and whether a string variable changed since it was last asked about.
#include <string>

// True once when the current object has lost the keyboard focus since a call saw it holding the focus:
// a call that finds the object focused marks it, the first call that finds it unfocused reports the
// loss and clears the mark. False without a current object.
bool TakeFocusLost();

// True when the variable's text differs from the text seen at the previous call for the same variable
// (the variable is known by its address), and on the first call for it.
bool StringChanged(const std::string& variable);
