#pragma once
// The status bar grip: docks its Shade host at the bottom of its parent and draws a size grip in the
// host's bottom-right corner.
#include "unit32/engine/component.h"

class StatusB : public Component {
public:
  StatusB() : Component("StatusB") {}
  void Rebuild() override;
  void Paint(QPainter& painter) override;
};
