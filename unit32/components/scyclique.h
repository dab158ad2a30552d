#pragma once
// The cyclic hook: runs the procedure that form code stores in it on every cycle.
#include <functional>

#include "unit32/engine/component.h"

class SCyclique : public Component {
public:
  SCyclique() : Component("SCyclique") {}
  void Run() override {
    if (CyclicProcedure) CyclicProcedure();
  }
  std::function<void()> CyclicProcedure;
};
