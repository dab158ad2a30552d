#pragma once
// The run-time API on the mouse and keyboard input of the current object in this cycle: mouse over,
// press and release latches, clicks, double clicks, Enter, and drag and drop between objects.
#include <QPoint>
#include <functional>
#include <string>

class HmiObject;

// The mouse is over the object, which is visible on its form's current page, in the active window.
bool IsMouseOverObject();
// Give and clear the object's press (release) latch.
bool TakeMouseDown();
bool TakeMouseUp();
// A release over the object after a press over it. Buttons: both latches; a non-latching button loses
// its pressed look when the mouse leaves it or it was clicked. Other objects: a press over the object
// shows it pressed, a release over it while it shows pressed is the click, and the mouse leaving it
// cancels the pressed look.
bool ObjectClicked();
bool ObjectDoubleClicked();
// The object has the focus and Enter was typed in this cycle.
bool EnterPressedInObject();
// Starts dragging the object when it was pressed (a combo box: records the text when it was released,
// and a drop-down list starts the drag of the text when pressed and moved; a list keeps the item pressed
// selected while the button is held), with the text as the drag data; a release in this cycle ends a
// running drag.
void StartObjectDrag(const std::u16string& text);
// Makes the object accept drops; gives and clears whether something was dropped on it.
bool ObjectDropped();
// An object that takes drops itself, outside any form code (an editor's grid): it accepts drops from now
// on, and each drop onto it calls dropped, once the release that made it has been handled, with the
// release point in the object's own coordinates and the drag's text.
void TakeObjectDrops(HmiObject& object, std::function<void(const QPoint& at, const std::u16string& text)> dropped);
// The text of the last drag started.
std::u16string GetDragData();
