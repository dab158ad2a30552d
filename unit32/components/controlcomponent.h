#pragma once
// What the components that build a control in place of their host share: the control is built on the
// first run (or the first call that needs it), takes the host's HMI attributes and parent, and the host
// is destroyed.
#include <cstdint>
#include <string>

#include "unit32/engine/component.h"

class HmiObject;

class ControlComponent : public Component {
public:
  using Component::Component;

  // Builds the control when it is still pending; the current object is the host.
  void BuildWhenPending();

  uint8_t ControlPending = 1;

protected:
  // Makes the control for the host and puts it in the host's place (ReplaceHost).
  virtual void BuildControl(HmiObject* host) = 0;
};

// Moves the host's attributes to the control, which takes the host's parent, bounds, visibility and
// place among its siblings; the host is destroyed and the control becomes the current object.
void ReplaceHost(HmiObject* host, HmiObject* control);

// Integer text as the property editors give it; fallback when it is no number.
int32_t PropertyInteger(const std::string& text, int32_t fallback);
