#pragma once
// Batched repainting. Qt already paints every object of a window into one off-screen buffer and copies
// the changed area to the screen in one transfer; a batch holds that painting back, so that what form
// code changes between its two calls appears at once, even when messages are processed in between.
class QAbstractScrollArea;

// False starts collecting the repaints that the objects of a form ask for (those of the first form
// that asks); true paints the collected areas, once, and nothing when nothing changed.
void BatchRepaint(bool paint);
// Sets both scroll positions of the container inside one batch, so it repaints once.
void ScrollToBatched(QAbstractScrollArea* container, int x, int y);
