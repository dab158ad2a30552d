/*
 * Converts menu templates between their bytes and a tree of MenuItem, and turns the same bytes
 * into script lines. ReadMenuTemplate and MenuTemplateToScript skip the four header bytes and take
 * items through ReadItem, recursing into each popup until an item carries the last-item bit.
 * WriteMenuTemplate derives the popup and last-item bits from the tree instead of taking them from
 * the caller.
 */
#include "unit32/forms/menutemplate.h"

namespace {

struct RawItem {
  uint16_t flags = 0;
  uint16_t id = 0;
  std::u16string caption;
};

RawItem ReadItem(FormReader& in) {
  RawItem item;
  item.flags = in.u16();
  // A popup stores no id; reading one here would take the first caption character instead.
  if (!(item.flags & MenuFlagPopup)) item.id = in.u16();
  for (char16_t c; (c = char16_t(in.u16())) != 0;) item.caption += c;
  return item;
}

std::vector<MenuItem> ReadLevel(FormReader& in, int depth) {
  // Bounds the recursion, so that a stream of nothing but popup bits cannot exhaust the stack.
  if (depth > 64) throw FormStreamError("menu template nested too deeply");
  std::vector<MenuItem> level;
  for (;;) {
    RawItem raw = ReadItem(in);
    MenuItem item;
    item.caption = raw.caption;
    item.id = raw.id;
    item.popup = raw.flags & MenuFlagPopup;
    item.flags = raw.flags & ~(MenuFlagPopup | MenuFlagLast);
    if (item.popup) item.items = ReadLevel(in, depth + 1);
    level.push_back(std::move(item));
    if (raw.flags & MenuFlagLast) return level;
  }
}

void WriteLevel(FormWriter& out, const std::vector<MenuItem>& level) {
  // The end of a level is marked on its last item, so an empty level has no form in the stream.
  if (level.empty()) throw FormStreamError("a menu level holds no item");
  for (size_t i = 0; i < level.size(); ++i) {
    const MenuItem& item = level[i];
    uint16_t flags = item.flags | (item.popup ? MenuFlagPopup : 0) | (i + 1 == level.size() ? MenuFlagLast : 0);
    out.u16(flags);
    if (!item.popup) out.u16(item.id);
    for (char16_t c : item.caption) {
      // Zero ends a caption in the stream, so a NUL inside one would shift what the reader takes
      // next.
      if (c == 0) throw FormStreamError("menu caption holds a NUL character");
      out.u16(c);
    }
    out.u16(0);
    if (item.popup) WriteLevel(out, item.items);
  }
}

std::string LowBytes(const std::u16string& s) {
  std::string r;
  for (char16_t c : s) r += char(c & 0xFF);
  return r;
}

class ScriptWriter {
public:
  explicit ScriptWriter(FormReader& in) : in_(in) {}
  std::vector<std::string> lines{"BIDON", "BIDON"};

  // False when the conversion ended at a top-level item without popup.
  bool Level(int level) {
    if (level > 64) throw FormStreamError("menu template nested too deeply");
    for (;;) {
      RawItem item = ReadItem(in_);
      bool popup = item.flags & MenuFlagPopup;
      if (level == 0 && !popup) return false;
      if (popup) {
        Emit(level, "POPUP \"" + LowBytes(item.caption) + "\"");
        Emit(level, "BEGIN");
        if (!Level(level + 1)) return false;
      } else if (item.caption.empty()) {
        Emit(level, "MENUITEM SEPARATOR");
      } else {
        Emit(level, "MENUITEM \"" + LowBytes(item.caption) + "\",  " + std::to_string(item.id));
      }
      if (item.flags & MenuFlagLast) {
        // END lines up with the POPUP that opened this level, one step further out.
        if (level > 0) Emit(level - 1, "END");
        return true;
      }
    }
  }

private:
  void Emit(int level, const std::string& line) { lines.push_back(std::string(size_t(2 * level), ' ') + line); }
  FormReader& in_;
};

}  // namespace

std::vector<MenuItem> ReadMenuTemplate(std::span<const uint8_t> bytes) {
  FormReader in(bytes);
  in.skip(4);
  return ReadLevel(in, 0);
}

std::vector<uint8_t> WriteMenuTemplate(const std::vector<MenuItem>& bar) {
  FormWriter out;
  out.u16(0);
  out.u16(0);
  WriteLevel(out, bar);
  return out.data();
}

std::vector<std::string> MenuTemplateToScript(std::span<const uint8_t> bytes) {
  FormReader in(bytes);
  in.skip(4);
  ScriptWriter script(in);
  // Closes the bar itself, which has no POPUP line of its own.
  if (script.Level(0)) script.lines.push_back("END");
  return script.lines;
}
