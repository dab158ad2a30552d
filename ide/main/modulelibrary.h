#pragma once
// The refresh of the unit library as the environment runs it: questions and messages through the
// prompt layer (translated), the step text and the wait cursor on screen.

// Runs the library refresh; a request to rebuild the project tree follows from it when files moved.
void RefreshLibrary();
