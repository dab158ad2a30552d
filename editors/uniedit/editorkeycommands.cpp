/*
 * Names editor commands and keeps the table that binds key combinations to them. A binding holds a
 * key code, modifier bits and a command, and is packed into one 16-bit shortcut value for
 * comparison and display. The table owns its strokes, while a stroke refers back to its table so
 * that a shortcut change can be checked against the other entries. Rebuilding or copying a table
 * discards the old strokes first, so references to them end there.
 */
#include "editors/uniedit/editorkeycommands.h"

#include <utility>

namespace {

// Both lookup directions scan this one table, so a command added here gains its name and its
// parsing together. Marker commands are offsets from the first one: ecGotoMarker0 + 9 is 701 + 9 =
// 710.
const std::pair<TEditorCommand, const char*> commandNames[] = {
    {ecNone, "ecNone"}, {ecLeft, "ecLeft"}, {ecRight, "ecRight"}, {ecUp, "ecUp"}, {ecDown, "ecDown"},
    {ecWordLeft, "ecWordLeft"}, {ecWordRight, "ecWordRight"}, {ecLineStart, "ecLineStart"},
    {ecLineEnd, "ecLineEnd"}, {ecPageUp, "ecPageUp"}, {ecPageDown, "ecPageDown"}, {ecPageLeft, "ecPageLeft"},
    {ecPageRight, "ecPageRight"}, {ecPageTop, "ecPageTop"}, {ecPageBottom, "ecPageBottom"},
    {ecEditorTop, "ecEditorTop"}, {ecEditorBottom, "ecEditorBottom"}, {ecGoto, "ecGoto"},
    {ecSelectLeft, "ecSelectLeft"}, {ecSelectRight, "ecSelectRight"}, {ecSelectUp, "ecSelectUp"},
    {ecSelectDown, "ecSelectDown"}, {ecSelectWordLeft, "ecSelectWordLeft"},
    {ecSelectWordRight, "ecSelectWordRight"}, {ecSelectLineStart, "ecSelectLineStart"},
    {ecSelectLineEnd, "ecSelectLineEnd"}, {ecSelectPageUp, "ecSelectPageUp"},
    {ecSelectPageDown, "ecSelectPageDown"}, {ecSelectPageLeft, "ecSelectPageLeft"},
    {ecSelectPageRight, "ecSelectPageRight"}, {ecSelectPageTop, "ecSelectPageTop"},
    {ecSelectPageBottom, "ecSelectPageBottom"}, {ecSelectEditorTop, "ecSelectEditorTop"},
    {ecSelectEditorBottom, "ecSelectEditorBottom"}, {ecSelectGoto, "ecSelectGoto"},
    {ecSelectAll, "ecSelectAll"}, {ecDeleteLastChar, "ecDeleteLastChar"}, {ecDeleteChar, "ecDeleteChar"},
    {ecDeleteWord, "ecDeleteWord"}, {ecDeleteLastWord, "ecDeleteLastWord"}, {ecDeleteBOL, "ecDeleteBOL"},
    {ecDeleteEOL, "ecDeleteEOL"}, {ecDeleteLine, "ecDeleteLine"}, {ecClearAll, "ecClearAll"},
    {ecLineBreak, "ecLineBreak"}, {ecInsertLine, "ecInsertLine"}, {ecChar, "ecChar"}, {ecUndo, "ecUndo"},
    {ecRedo, "ecRedo"}, {ecCut, "ecCut"}, {ecCopy, "ecCopy"}, {ecPaste, "ecPaste"}, {ecScrollUp, "ecScrollUp"},
    {ecScrollDown, "ecScrollDown"}, {ecScrollLeft, "ecScrollLeft"}, {ecScrollRight, "ecScrollRight"},
    {ecInsertMode, "ecInsertMode"}, {ecOverwriteMode, "ecOverwriteMode"}, {ecToggleMode, "ecToggleMode"},
    {ecBlockIndent, "ecBlockIndent"}, {ecBlockUnindent, "ecBlockUnindent"}, {ecDelete, "ecDelete"},
    {ecGotoMarker0, "ecGotoMarker0"}, {ecGotoMarker0 + 1, "ecGotoMarker1"}, {ecGotoMarker0 + 2, "ecGotoMarker2"},
    {ecGotoMarker0 + 3, "ecGotoMarker3"}, {ecGotoMarker0 + 4, "ecGotoMarker4"},
    {ecGotoMarker0 + 5, "ecGotoMarker5"}, {ecGotoMarker0 + 6, "ecGotoMarker6"},
    {ecGotoMarker0 + 7, "ecGotoMarker7"}, {ecGotoMarker0 + 8, "ecGotoMarker8"},
    {ecGotoMarker0 + 9, "ecGotoMarker9"}, {ecToggleMarker0, "ecToggleMarker0"},
    {ecToggleMarker0 + 1, "ecToggleMarker1"}, {ecToggleMarker0 + 2, "ecToggleMarker2"},
    {ecToggleMarker0 + 3, "ecToggleMarker3"}, {ecToggleMarker0 + 4, "ecToggleMarker4"},
    {ecToggleMarker0 + 5, "ecToggleMarker5"}, {ecToggleMarker0 + 6, "ecToggleMarker6"},
    {ecToggleMarker0 + 7, "ecToggleMarker7"}, {ecToggleMarker0 + 8, "ecToggleMarker8"},
    {ecToggleMarker0 + 9, "ecToggleMarker9"}, {ecUserFirst, "ecUserFirst"}, {ecRecherche, "ecRecherche"},
    {ecRemplace, "ecRemplace"}, {ecRechercheSuive, "ecRechercheSuive"},
};

// These modifier flags sit above the low byte that holds the key code, so the two parts can be
// combined and masked apart.
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

// Yields an empty string for a key without a name, which callers take as "no displayable
// shortcut".
std::string keyName(uint16_t key) {
  switch (key) {
  case vk::Back: return "BkSp";
  case vk::Tab: return "Tab";
  case vk::Return: return "Enter";
  case vk::Escape: return "Esc";
  case vk::Space: return "Space";
  case vk::Prior: return "PgUp";
  case vk::Next: return "PgDn";
  case vk::End: return "End";
  case vk::Home: return "Home";
  case vk::Left: return "Left";
  case vk::Up: return "Up";
  case vk::Right: return "Right";
  case vk::Down: return "Down";
  case vk::Insert: return "Ins";
  case vk::Delete: return "Del";
  }
  // Digit and letter key codes equal their ASCII codes, so the code itself is the text.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    return std::string(1, static_cast<char>(key));
  // Covers 24 consecutive codes from F1 on: 0x72 - 0x70 + 1 gives "F3".
  if (key >= vk::F1 && key < vk::F1 + 24)
    return "F" + std::to_string(key - vk::F1 + 1);
  return {};
}

}  // namespace

// A number missing from the table comes back as decimal text; ecSelection, for instance, gives
// "100".
std::string EditorCommandToIdent(TEditorCommand command) {
  for (const auto& [number, name] : commandNames)
    if (number == command)
      return name;
  return std::to_string(command);
}

// The match is exact and case-sensitive, and decimal text is not parsed. On failure the output
// argument keeps its previous value.
bool IdentToEditorCommand(const std::string& ident, TEditorCommand& command) {
  for (const auto& [number, name] : commandNames)
    if (ident == name) {
      command = number;
      return true;
    }
  return false;
}

// Only the low byte of the key survives. 'Z' (0x5A) with Ctrl and Shift gives 0x5A + 0x2000 +
// 0x4000 = 0x605A.
TShortCut ShortCutOf(uint16_t key, uint8_t shift) {
  TShortCut value = key & 0xFF;
  if (shift & vk::ssShift)
    value |= scShift;
  if (shift & vk::ssCtrl)
    value |= scCtrl;
  if (shift & vk::ssAlt)
    value |= scAlt;
  return value;
}

// Modifiers appear in the fixed order Shift, Ctrl, Alt, so 0x605A reads "Shift+Ctrl+Z". With an
// unnamed key the result is empty even if modifiers are set.
std::string ShortCutToText(TShortCut shortCut) {
  std::string name = keyName(shortCut & 0xFF);
  if (name.empty())
    return {};
  std::string text;
  if (shortCut & scShift)
    text += "Shift+";
  if (shortCut & scCtrl)
    text += "Ctrl+";
  if (shortCut & scAlt)
    text += "Alt+";
  return text + name;
}

// The check comes before the fields are written, so a throw leaves the stroke as it was. Zero
// skips the check because several strokes may be without a shortcut.
void TKeyStroke::SetShortCut(TShortCut value) {
  if (value != 0) {
    int other = collection.FindShortcut(value);
    // Finding the stroke itself is no conflict, which lets it be given the shortcut it already
    // has.
    if (other >= 0 && other != collection.IndexOf(*this))
      throw EKeyException();
  }
  Key = value & 0xFF;
  // The packed flags and the ss bits have different values, so each modifier is translated
  // separately: 0x4000 becomes 4.
  Shift = (value & scShift ? vk::ssShift : 0) | (value & scCtrl ? vk::ssCtrl : 0) | (value & scAlt ? vk::ssAlt : 0);
}

// Copies the binding only; the stroke stays tied to its own table, and no duplicate check is made.
void TKeyStroke::Assign(const TKeyStroke& source) {
  Key = source.Key;
  Shift = source.Shift;
  Command = source.Command;
}

// Gives text such as "ecUndo - Ctrl+Z", or the fixed class name when the key has no text.
std::string TKeyStroke::GetDisplayName() const {
  std::string keys = ShortCutToText(ShortCut());
  if (keys.empty())
    return "TKeyStroke";
  return EditorCommandToIdent(Command) + " - " + keys;
}

// Strokes are allocated one by one, so the returned reference stays valid while the vector grows,
// until the table is cleared. The new stroke starts with no key and ecNone.
TKeyStroke& TKeyStrokes::Add() {
  items.push_back(std::make_unique<TKeyStroke>(*this));
  return *items.back();
}

void TKeyStrokes::Assign(const TKeyStrokes& source) {
  // Without this test, self-assignment would clear the strokes about to be copied.
  if (&source == this)
    return;
  Clear();
  for (const auto& item : source.items)
    Add().Assign(*item);
}

// Compares the unpacked fields in full and returns the first match, or -1.
int TKeyStrokes::FindKeycode(uint16_t key, uint8_t shift) const {
  for (int i = 0; i < Count(); ++i)
    if (items[i]->Key == key && items[i]->Shift == shift)
      return i;
  return -1;
}

// Compares packed values, so key bits above the low byte don't count: key 0x141 matches a shortcut
// for 0x41 here, but not in FindKeycode.
int TKeyStrokes::FindShortcut(TShortCut shortCut) const {
  for (int i = 0; i < Count(); ++i)
    if (items[i]->ShortCut() == shortCut)
      return i;
  return -1;
}

// Identity is by address, not by content, so an equal stroke from another table gives -1.
int TKeyStrokes::IndexOf(const TKeyStroke& item) const {
  for (int i = 0; i < Count(); ++i)
    if (items[i].get() == &item)
      return i;
  return -1;
}

// A command may appear with several combinations, such as ecUndo on Ctrl+Z and Alt+Back, but a
// combination should appear once, since lookups stop at the first match.
void TKeyStrokes::ResetDefaults() {
  using namespace vk;
  const uint8_t S = ssShift, C = ssCtrl, A = ssAlt, CS = ssCtrl | ssShift;
  struct Binding {
    TEditorCommand command;
    uint16_t key;
    uint8_t shift;
  };
  std::vector<Binding> defaults = {
      {ecUp, Up, 0}, {ecSelectUp, Up, S}, {ecScrollUp, Up, C},
      {ecDown, Down, 0}, {ecSelectDown, Down, S}, {ecScrollDown, Down, C},
      {ecLeft, Left, 0}, {ecSelectLeft, Left, S},
      {ecWordLeft, Left, C}, {ecSelectWordLeft, Left, CS},
      {ecRight, Right, 0}, {ecSelectRight, Right, S},
      {ecWordRight, Right, C}, {ecSelectWordRight, Right, CS},
      {ecPageDown, Next, 0}, {ecSelectPageDown, Next, S},
      {ecPageBottom, Next, C}, {ecSelectPageBottom, Next, CS},
      {ecPageUp, Prior, 0}, {ecSelectPageUp, Prior, S},
      {ecPageTop, Prior, C}, {ecSelectPageTop, Prior, CS},
      {ecLineStart, Home, 0}, {ecSelectLineStart, Home, S},
      {ecEditorTop, Home, C}, {ecSelectEditorTop, Home, CS},
      {ecLineEnd, End, 0}, {ecSelectLineEnd, End, S},
      {ecEditorBottom, End, C}, {ecSelectEditorBottom, End, CS},
      {ecToggleMode, Insert, 0},
      {ecPaste, 'V', C}, {ecPaste, Insert, S},
      {ecDeleteChar, Delete, 0},
      {ecDeleteLastChar, Back, 0},
      {ecDeleteLastWord, Back, C},
      {ecUndo, 'Z', C}, {ecUndo, Back, A},
      {ecRedo, 'Z', CS}, {ecRedo, Back, S | A},
      {ecLineBreak, Return, 0}, {ecLineBreak, 'M', C},
      {ecSelectAll, 'A', C},
      {ecCopy, 'C', C}, {ecCopy, Insert, C},
      {ecCut, 'X', C}, {ecCut, Delete, S},
      {ecBlockIndent, 'I', CS},
      {ecInsertLine, 'N', C},
      {ecDeleteWord, 'T', C},
      {ecBlockUnindent, 'U', CS},
      {ecDelete, Delete, C},
      {ecDeleteLine, 'Y', C},
      {ecDeleteEOL, 'Y', CS},
  };
  // Ctrl with a digit jumps to that marker and Ctrl+Shift toggles it: n = 3 binds '3' to 701 + 3 =
  // 704 here and to 751 + 3 = 754 below.
  for (uint16_t n = 0; n <= 9; ++n)
    defaults.push_back({static_cast<TEditorCommand>(ecGotoMarker0 + n), static_cast<uint16_t>('0' + n), C});
  for (uint16_t n = 0; n <= 9; ++n)
    defaults.push_back({static_cast<TEditorCommand>(ecToggleMarker0 + n), static_cast<uint16_t>('0' + n), CS});
  defaults.push_back({ecRecherche, 'F', C});
  defaults.push_back({ecRemplace, 'R', C});
  // F1 + 2 is the F3 key.
  defaults.push_back({ecRechercheSuive, F1 + 2, 0});
  Clear();
  // Fields are set directly, bypassing the duplicate check in SetShortCut, so the list above must
  // itself be free of repeated combinations.
  for (const Binding& b : defaults) {
    TKeyStroke& k = Add();
    k.Command = b.command;
    k.Key = b.key;
    k.Shift = b.shift;
  }
}
