#pragma once
// Checks on the user's texts that the generator writes into the unit: a step's actions go into the
// body of its procedure, a transition's condition into the parentheses of an assignment. A text that
// passes cannot end or open anything around it: its strings and comments close within it, its
// parentheses and brackets balance, an action's blocks (Begin, Case, Asm ... End) balance, a condition
// holds no ";" and no block, and neither declares anything (Procedure, Var, Implementation ...).
#include <string>

bool IsSafeStepActions(const std::string& text);
bool IsSafeCondition(const std::string& text);

// A jump's target: a whole decimal number, blanks around it allowed.
bool ReadJumpTarget(const std::string& text, int& target);
