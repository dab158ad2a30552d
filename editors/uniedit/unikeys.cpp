/*
 * Translates a Qt key event into the virtual-key code and the shift bits that the editor's key
 * handling takes. The two functions are meant to be used on the same event: for Backtab one gives
 * Tab and the other adds the shift bit. Neither keeps any state.
 */
#include "editors/uniedit/unikeys.h"

#include <QKeyEvent>

#include "editors/uniedit/editorkeycommands.h"

uint16_t VirtualKeyOf(const QKeyEvent& event) {
  int key = event.key();
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<uint16_t>(key);  // same codes
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return static_cast<uint16_t>(vk::F1 + (key - Qt::Key_F1));
  // With Ctrl the digit row counts as digits whatever the layout puts on it (bookmark keys): X keycodes 10-19.
  quint32 scan = event.nativeScanCode();
  // Keycode 19 is told apart because the 0 key follows 9 in the row: 10 gives '1', 12 gives '3'
  // and 19 gives '0'.
  if ((event.modifiers() & Qt::ControlModifier) && scan >= 10 && scan <= 19)
    return static_cast<uint16_t>(scan == 19 ? '0' : '1' + (scan - 10));
  switch (key) {
  case Qt::Key_Backspace: return vk::Back;
  case Qt::Key_Tab:
  case Qt::Key_Backtab: return vk::Tab;
  case Qt::Key_Return:
  case Qt::Key_Enter: return vk::Return;
  case Qt::Key_Escape: return vk::Escape;
  case Qt::Key_Space: return vk::Space;
  case Qt::Key_PageUp: return vk::Prior;
  case Qt::Key_PageDown: return vk::Next;
  case Qt::Key_End: return vk::End;
  case Qt::Key_Home: return vk::Home;
  case Qt::Key_Left: return vk::Left;
  case Qt::Key_Up: return vk::Up;
  case Qt::Key_Right: return vk::Right;
  case Qt::Key_Down: return vk::Down;
  case Qt::Key_Insert: return vk::Insert;
  case Qt::Key_Delete: return vk::Delete;
  default: return 0;
  }
}

uint8_t ShiftStateOf(const QKeyEvent& event) {
  Qt::KeyboardModifiers m = event.modifiers();
  uint8_t shift = 0;
  // Qt reports Shift+Tab as Key_Backtab, so that key sets the shift bit even without the modifier.
  if ((m & Qt::ShiftModifier) || event.key() == Qt::Key_Backtab)
    shift |= vk::ssShift;
  if (m & Qt::ControlModifier)
    shift |= vk::ssCtrl;
  if (m & Qt::AltModifier)
    shift |= vk::ssAlt;
  return shift;
}
