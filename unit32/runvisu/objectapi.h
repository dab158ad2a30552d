#pragma once
// The run-time API on the current object: identity, radio-chain navigation, position and appearance.
// Form code selects an object by name (SelectFormObject) and then acts on it; an operation that does not
// handle the object's kind, or finds no current object, does nothing and gives zero, false or nothing.
#include <cstdint>
#include <string>

class Component;
class HmiObject;
class QWidget;
class TVXPButton;

// Identity.
std::string GetObjectName();
uint8_t GetObjectKind();
Component* GetRunObject();
// The window of a windowed object; nullptr for figures.
QWidget* GetObjectHandle();
// The next (previous) object of the current object's radio chain becomes current; false at its end.
bool SelectNextInGroup();
bool SelectPreviousInGroup();
// Destroys every object inside a container: first the figures, then the windowed ones.
void FreeContainerObjects(HmiObject* container);
// In a form's first pass: the current object, an XPBUTTON figure, is replaced by a themed button that
// takes its name, handler, place and colours and the translated text as caption; the button becomes
// the current object and is returned.
TVXPButton* ReplaceByXPButton();

// Position and size, in the parent's coordinates. Moving the left (top) edge keeps the right (bottom)
// edge; setting the right (bottom) edge sets the width (height).
int GetObjectLeft();
int GetObjectTop();
int GetObjectRight();
int GetObjectBottom();
void SetObjectLeft(int x);
void SetObjectTop(int y);
void SetObjectRight(int x);
void SetObjectBottom(int y);

// Appearance.
void SetObjectForeColor(uint32_t colour);
uint32_t GetObjectForeColor();
// Lines, polylines, texts and values take the colour as their fore colour too.
void SetObjectBackColor(uint32_t colour);
uint32_t GetObjectBackColor();
int GetObjectStyle();    // a figure's style byte (tab strips: their tab slots); 0 for other objects
bool IsObjectFilled();   // a figure's filled flag; true for other objects
uint8_t GetObjectFlags();
void SetObjectFlags(uint8_t flags);
// The translated text becomes the hint; false when the hint is already that.
bool SetObjectHint(const std::u16string& text);
void HideObject();
// Shows the object when its page is 0 or its form's current page.
void ShowObject();
bool IsObjectVisible();
bool ObjectHasFocus();
void SetObjectPressed(bool pressed);
bool IsObjectPressed();
// The object pressed and every other member of its group released, as a click on one button of a
// group of latching buttons leaves them.
void PressAloneInGroup();
// The level fill of a figure: the figure's surface filled to that percentage in that colour; 0 stops it.
void SetObjectLevel(int32_t percent, uint32_t colour);
