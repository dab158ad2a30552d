#pragma once
// Registers the screen components of the tools: the outline, the page control, the popup menu and the
// folder list.
void RegisterToolComponents();
