#pragma once
// The shape figures: lines, rectangles, ellipses, arcs, panels and level bars.
#include "unit32/figures/fbase.h"

class FTracePoint : public FBase {
public:
  using FBase::FBase;

protected:
  bool Draw(QPainter& painter) override;
};
