#pragma once
// The chain of window hooks: procedures that see the events of every widget of the program before the
// widget itself does, in the order they were added; a hook consumes an event by returning true (the
// hooks after it and the widget do not see it). While a hook runs, the widget's form is the current
// form. The chain is an application event filter, installed with the first hook.
//
// One hook of the chain applies the size limits that forms set for their windows.
class QEvent;
class QWidget;

using HookProc = bool (*)(QWidget* widget, QEvent* event);

// Appends the hook unless it is in the chain already.
void AddHookProc(HookProc hook);
// Takes the hook out of the chain.
void RemoveHookProc(HookProc hook);

// Limits the size of the current form's window: at least minimum, at most maximum; a maximum of 0 is
// the width or height of the available screen (a maximised window). Setting them again for the same
// window replaces them.
void SetWindowSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight);
