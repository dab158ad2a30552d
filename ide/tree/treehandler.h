#pragma once
// The project tree on the main window: the outline "Window2" and its popup menu on "Bmp1". Every pass
// the tree is rebuilt when needed, the selection classified (SelectedNodeKind, SelectedNodeName), the
// popup menu and the edit state set, and the tree's commands run.
#include "unit32/engine/engine.h"

class HmiForm;

// Binds the handlers of "Window2" and "Bmp1" on the main window's form (loaded with the tools' screen
// components registered).
void BindProjectTree(HmiForm* form, ObjectList& objects, HandlerList& handlers);
// Forgets the tree's state: the folder shown, the copied program, the selection (program end, tests).
void ResetProjectTree();
