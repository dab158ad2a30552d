#pragma once
// Drives the core through key strokes written as a small script: plain characters are typed (key down with
// the character's key code, then the character), and {Name} is a key with optional modifiers, e.g. {S-Left},
// {C-Z}, {C-S-3}. A key stroke is key down, character (for Tab) and key up, as the system delivers it.

#include <stdexcept>
#include <string>

#include "editors/uniedit/unieditcore.h"

inline uint16_t keyCodeOf(const std::string& name) {
  static const std::pair<const char*, uint16_t> named[] = {
      {"Left", vk::Left}, {"Right", vk::Right}, {"Up", vk::Up}, {"Down", vk::Down}, {"Home", vk::Home},
      {"End", vk::End}, {"PgUp", vk::Prior}, {"PgDn", vk::Next}, {"Back", vk::Back}, {"Del", vk::Delete},
      {"Ins", vk::Insert}, {"Enter", vk::Return}, {"Tab", vk::Tab}, {"Esc", vk::Escape}, {"F3", vk::F1 + 2}};
  for (const auto& [n, code] : named)
    if (name == n)
      return code;
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
    return static_cast<uint16_t>(name[0]);
  throw std::invalid_argument("unknown key " + name);
}

inline void PressKey(TUniEditCore& editor, uint16_t key, uint8_t shift, char16_t ch) {
  editor.KeyDown(key, shift);
  if (ch)
    editor.KeyPress(ch);
  editor.KeyUp();
}

inline void RunKeys(TUniEditCore& editor, const std::u16string& script) {
  for (size_t i = 0; i < script.size(); ++i) {
    char16_t c = script[i];
    if (c != u'{') {
      uint16_t key = (c >= u'a' && c <= u'z') ? c - 32 : ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) ? c : 0;
      PressKey(editor, key, (c >= u'A' && c <= u'Z') ? vk::ssShift : 0, c);
      continue;
    }
    size_t close = script.find(u'}', i);
    std::string name(script.begin() + i + 1, script.begin() + close);
    i = close;
    uint8_t shift = 0;
    for (;;) {
      if (name.rfind("S-", 0) == 0)
        shift |= vk::ssShift;
      else if (name.rfind("C-", 0) == 0)
        shift |= vk::ssCtrl;
      else if (name.rfind("A-", 0) == 0)
        shift |= vk::ssAlt;
      else
        break;
      name.erase(0, 2);
    }
    uint16_t key = keyCodeOf(name);
    PressKey(editor, key, shift, key == vk::Tab ? u'\t' : 0);
  }
}

// The text with LF between lines, for readable expectations.
inline std::u16string TextLF(const TUniEditCore& editor) {
  std::u16string text = editor.GetText(), out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
      out += text[i];
  return out;
}

inline std::u16string WithCRLF(const std::u16string& lf) {
  std::u16string out;
  for (char16_t c : lf)
    out += c == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, c);
  return out;
}
