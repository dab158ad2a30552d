#pragma once
// PUB, the about box: product title, version and company, or the custom picture Custom.bmp when the
// start folder holds it. It shows itself, painted, as the splash at start-up; every showing closes
// itself two seconds of the engine clock after its first pass.
class HmiForm;

// The unit's start-up: loads the form (false when that fails), binds its handlers, looks for
// Custom.bmp in the current folder, and shows the form after its first pass.
bool InitAboutForm();
void FreeAboutForm();
HmiForm* AboutForm();
