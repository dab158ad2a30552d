#pragma once
// Editor commands of the wide-text edit control and the key-stroke table that maps a virtual-key code with its
// modifier keys to a command.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using TEditorCommand = uint16_t;

constexpr TEditorCommand ecNone = 0;
constexpr TEditorCommand ecLeft = 1, ecRight = 2, ecUp = 3, ecDown = 4, ecWordLeft = 5, ecWordRight = 6,
                         ecLineStart = 7, ecLineEnd = 8, ecPageUp = 9, ecPageDown = 10, ecPageLeft = 11,
                         ecPageRight = 12, ecPageTop = 13, ecPageBottom = 14, ecEditorTop = 15,
                         ecEditorBottom = 16, ecGoto = 17;
constexpr TEditorCommand ecSelection = 100;  // added to a caret command gives its selecting form
constexpr TEditorCommand ecSelectLeft = 101, ecSelectRight = 102, ecSelectUp = 103, ecSelectDown = 104,
                         ecSelectWordLeft = 105, ecSelectWordRight = 106, ecSelectLineStart = 107,
                         ecSelectLineEnd = 108, ecSelectPageUp = 109, ecSelectPageDown = 110,
                         ecSelectPageLeft = 111, ecSelectPageRight = 112, ecSelectPageTop = 113,
                         ecSelectPageBottom = 114, ecSelectEditorTop = 115, ecSelectEditorBottom = 116,
                         ecSelectGoto = 117;
constexpr TEditorCommand ecSelectAll = 199;
constexpr TEditorCommand ecDeleteLastChar = 401, ecDeleteChar = 402, ecDeleteWord = 403, ecDeleteLastWord = 404,
                         ecDeleteBOL = 405, ecDeleteEOL = 406, ecDeleteLine = 407, ecClearAll = 408,
                         ecLineBreak = 409, ecInsertLine = 410, ecChar = 411;
constexpr TEditorCommand ecUndo = 601, ecRedo = 602, ecCut = 603, ecCopy = 604, ecPaste = 605, ecScrollUp = 606,
                         ecScrollDown = 607, ecScrollLeft = 608, ecScrollRight = 609, ecInsertMode = 610,
                         ecOverwriteMode = 611, ecToggleMode = 612, ecBlockIndent = 613, ecBlockUnindent = 614,
                         ecDelete = 615;
constexpr TEditorCommand ecGotoMarker0 = 701;    // ... ecGotoMarker9 = 710
constexpr TEditorCommand ecToggleMarker0 = 751;  // ... ecToggleMarker9 = 760
constexpr TEditorCommand ecUserFirst = 1001;
constexpr TEditorCommand ecRecherche = 1002, ecRemplace = 1003, ecRechercheSuive = 1004;

// The identifier of a command ("ecLeft"), or its decimal number when it has none.
std::string EditorCommandToIdent(TEditorCommand command);
// The command of an identifier; false when the identifier is unknown.
bool IdentToEditorCommand(const std::string& ident, TEditorCommand& command);

// Windows virtual-key codes and shift-state bits: the key convention of the system.
namespace vk {
constexpr uint16_t Back = 0x08, Tab = 0x09, Return = 0x0D, Escape = 0x1B, Space = 0x20, Prior = 0x21,
                   Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
                   Insert = 0x2D, Delete = 0x2E, F1 = 0x70;  // digits and letters are their ASCII codes
constexpr uint8_t ssShift = 1, ssAlt = 2, ssCtrl = 4;
}  // namespace vk

// A shortcut value: the key code with Shift 0x2000, Ctrl 0x4000 and Alt 0x8000.
using TShortCut = uint16_t;
TShortCut ShortCutOf(uint16_t key, uint8_t shift);
std::string ShortCutToText(TShortCut shortCut);

class EKeyException : public std::runtime_error {
public:
  EKeyException() : std::runtime_error("Shortcut already exists") {}
};

class TKeyStrokes;

class TKeyStroke {
public:
  explicit TKeyStroke(TKeyStrokes& collection) : collection(collection) {}

  TShortCut ShortCut() const { return ShortCutOf(Key, Shift); }
  // Throws EKeyException when another item of the table has this shortcut.
  void SetShortCut(TShortCut value);
  void Assign(const TKeyStroke& source);
  std::string GetDisplayName() const;

  uint16_t Key = 0;
  uint8_t Shift = 0;
  TEditorCommand Command = ecNone;

private:
  TKeyStrokes& collection;
};

class TKeyStrokes {
public:
  TKeyStroke& Add();
  TKeyStroke& Items(int index) { return *items[index]; }
  const TKeyStroke& Items(int index) const { return *items[index]; }
  int Count() const { return static_cast<int>(items.size()); }
  void Clear() { items.clear(); }
  void Assign(const TKeyStrokes& source);
  int FindKeycode(uint16_t key, uint8_t shift) const;
  int FindShortcut(TShortCut shortCut) const;
  int IndexOf(const TKeyStroke& item) const;
  void ResetDefaults();

private:
  std::vector<std::unique_ptr<TKeyStroke>> items;
};
