#pragma once
// The debugger's own: the channel of the current attachment, the hooks, and the event thread.
#include <memory>

#include "pascal/debugger/debugconnection.h"
#include "pascal/debugger/debugger.h"

// The current connection; nullptr when not attached.
std::shared_ptr<DebugConnection> CurrentConnection();
// Ends the attachment of c when it is still the current one: clears Debugging and Stopped.
void EndAttachment(const std::shared_ptr<DebugConnection>& c);

// The break callback, asked through the UI hand-off; false with keepBreakpoint false when none.
bool AskBreakCallback(uint32_t address, uint8_t& savedByte, bool& keepBreakpoint, bool& inUnit, bool show);
bool HasBreakCallback();
void ShowDebugMessage(const std::string& caption, const std::string& text);

// The event thread's procedure: serves the stops of c until it closes.
void DebugLoop(std::shared_ptr<DebugConnection> c);
