#pragma once
// Binds the built-in routines and helpers of the table (builtin_table.h) to their native code by name.
#include <string_view>

// The code compiled code calls for the built-in routine or helper of that name (compared without
// regard to case): the routine's entry thunk, or the helper itself. nullptr for any other name, and in
// the x86-64 build, where no unit code runs.
const void* NativeAddress(std::string_view name);
