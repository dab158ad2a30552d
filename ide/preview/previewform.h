#pragma once
// The print preview window APERCU: on opening, the active ladder, grafcet or source editor renders its
// pages into the project's Prints folder; the window shows two pages side by side at a zoom, pages
// through them, and prints the two pages shown (a source: its whole text).
class HmiForm;
class QLabel;

// Loads the form hidden and registers its task; false when the form is missing.
bool InitPreviewForm();
void FreePreviewForm();
HmiForm* PreviewForm();
// The two pictures, once the window has opened (index 0 and 1); nullptr before.
QLabel* PreviewPicture(int index);
