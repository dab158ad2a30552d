#pragma once
// The symbol of a grafcet cell: one kind byte, as the .Gr7 file stores it and the generator reads it.
#include <cstdint>

enum GrafCellKind : uint8_t {
  gkEmpty = 0,
  gkInitialStep = 1,
  gkStep = 2,
  gkTransition = 3,
  gkOrDivergence = 4,
  gkAndDivergence = 5,
  gkAndConvergence = 6,
  gkOrConvergence = 7,
  gkOrDivergenceEnd = 8,
  gkOrConvergenceEnd = 9,
  gkAndDivergenceEnd = 10,
  gkAndConvergenceEnd = 11,
  gkLink = 12,
  gkJump = 13,
  gkComment = 14,
  gkFirstDamaged = 15,  // a kind of 15 or more in a file marks a damaged cell
};

inline bool IsStepKind(uint8_t kind) { return kind == gkInitialStep || kind == gkStep; }

// Step numbers a grid can hand out: one entry of UsedSteps each.
inline constexpr int MaxStepNumbers = 1600;
