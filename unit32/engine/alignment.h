#pragma once
// Objects aligned in their parent (top, bottom, left, right, client) dock to its edges in that order of
// kinds, each kind in the order of its position, and the client-aligned objects (and an MDI frame's area
// of child windows) fill what remains.
class QWidget;

enum AlignValues { AlignNone = 0, AlignTop = 1, AlignBottom = 2, AlignLeft = 3, AlignRight = 4, AlignClient = 5 };

void LayoutAlignedObjects(QWidget* container);
// Lays the container out again whenever it is resized.
void WatchAlignedObjects(QWidget* container);
