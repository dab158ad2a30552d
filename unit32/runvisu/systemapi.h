#pragma once
// The run-time API's system services: waiting, the input of the cycle, file and colour dialogs, the
// wait cursor, menu items of the current form by command id and small text and number routines.
// Dialogs go through the prompt layer.
#include <QRect>
#include <cstdint>
#include <string>

// Processes messages until at least ms milliseconds have passed (one pass for 0); no form's task runs.
void WaitMilliseconds(uint32_t ms);
int16_t GetKeyCode();  // virtual-key code of the cycle's last key down, -1 after a key up, 0 none
uint8_t GetKeyChar();  // the cycle's last character typed

// The open (save) dialog for one filter: the translated description with the pattern ("*.pas" or
// "*.pas;*.inc"), the translated title, starting at fileName. On OK fileName becomes the path chosen.
bool SelectOpenFile(std::string& fileName, const std::u16string& description, const std::string& pattern,
                    const std::u16string& title);
bool SelectSaveFile(std::string& fileName, const std::u16string& description, const std::string& pattern,
                    const std::u16string& title);
// The colour dialog with the program's 16 custom colours (black at start-up); on OK colour takes the
// colour chosen (0x00BBGGRR).
bool SelectColor(uint32_t& colour);

// The hourglass until EndWaitCursor; a second BeginWaitCursor does nothing.
void BeginWaitCursor();
void EndWaitCursor();

// Menu items of CurrentForm by command id: its menu bar first, then its popup menus.
void SetMenuItemEnabled(int id, bool enabled);
// The item's picture: "<name without extension>.Bmp" from the program's archive, else from disk, else
// the program's bitmap resource of that name; nothing when none exists.
void SetMenuItemBitmap(int id, const std::string& name);

// Width in pixels of the text in the current object's font.
int GetTextWidth(const std::u16string& text);
std::u16string UpperCaseText(const std::u16string& text);
std::u16string LowerCaseText(const std::u16string& text);
// After trimming and one leading "$", "+" or "-": only digits and points, at least one character.
bool IsNumericText(const std::u16string& text);
double DegToRad(double degrees);
// Whether two rectangles share a point.
bool RectsIntersect(const QRect& a, const QRect& b);
