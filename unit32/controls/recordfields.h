#pragma once
// Fields of a form record that every figure and control applies the same way.
#include <cstdint>

#include "unit32/engine/hmiobject.h"
#include "unit32/forms/formfile.h"

// The font style bits of the record's bold, italic, underline and strike-out bytes.
inline uint8_t RecordFontStyle(const AttributsFig& r) {
  return uint8_t((r.bold ? FontBold : 0) | (r.italic ? FontItalic : 0) | (r.underline ? FontUnderline : 0) |
                 (r.strikeout ? FontStrikeOut : 0));
}

// The record's design bounds: (left, top, right - left, bottom - top).
inline QRect RecordBounds(const AttributsFig& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// What every control's Load applies: flags and group, bounds, colours (also as design colours), font,
// page and alignment.
inline void ApplyRecordCommon(HmiObject& o, const AttributsFig& r) {
  o.Flags = r.flags;
  o.GroupNumber = r.group;
  o.DesignBounds = RecordBounds(r);
  o.Widget()->setGeometry(o.DesignBounds);
  o.SetForeColor(r.foreColor);
  o.DesignForeColor = r.foreColor;
  o.SetBackColor(r.backColor);
  o.DesignBackColor = r.backColor;
  o.SetFontName(r.fontName);
  o.SetFontHeight(r.fontHeight);
  o.SetFontStyle(RecordFontStyle(r));
  o.SetPage(r.page);
  o.Align = r.align;
}

// Arial of that point size, the default font of most controls.
inline void SetArialFont(QWidget* w, int points) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(points);
  w->setFont(f);
}
