#pragma once
// The shape figures: lines, rectangles, ellipses, panels and level bars.
#include "unit32/figures/fbase.h"

class FTracePoint : public FBase {
public:
  using FBase::FBase;

protected:
  void Draw(QPainter& painter) override;
};
