// Painting of the wide-text edit control: text in fixed cells, selection, highlighted line, special characters,
// the right margin and the caret.
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "editors/uniedit/uniedit.h"

// Paints from back to front: text or empty background first, then the caret, and OnPaint last so
// that its drawing lies on top. The caret is a filled rectangle and would be covered if it came
// before the text.
void TUniEdit::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QRect clip = event->rect();
  if (Lines().Count() == 0) {
    painter.fillRect(clip, Color);
    int x = RightMargin * CharWidth() + OffsetX() + (GutterWidth() - 1) + 1;
    painter.setPen(RightMarginColor);
    painter.drawLine(x, clip.top(), x, clip.bottom());
  } else {
    PaintText(painter, clip);
  }
  if (hasFocus() && CaretAllowed() && caretVisible)
    painter.fillRect(CaretRect(), FontColor);
  if (OnPaint)
    OnPaint(painter);
}

void TUniEdit::PaintText(QPainter& painter, const QRect& clip) {
  const int cw = CharWidth(), lh = LineHeight(), g = GutterWidth() - 1;
  const int marginX = RightMargin * cw + OffsetX() + g + 1;
  const bool specialChars = HasOption(uoShowSpecialChars);
  const bool lineEndMarks = specialChars && !HasOption(uoScrollPastEOL);
  const bool focused = hasFocus(), readOnly = HasOption(uoReadOnly), hide = HasOption(uoHideSelection),
             showReadOnly = HasOption(uoShowSelectionReadOnly);
  // This comes down to two conditions that must both hold: the control has the focus or
  // uoHideSelection is off, and the control is editable or uoShowSelectionReadOnly is on.
  const bool paintSelection = SelAvail() && ((focused && !readOnly) || (focused && showReadOnly) ||
                                             (!hide && !readOnly) || (showReadOnly && !hide));
  const TEditPoint selStart = SelStart(), selEnd = SelEnd();
  const int ascent = painter.fontMetrics().ascent();

  int firstLine = clip.top() / lh - OffsetY();
  int lastLine = std::min(clip.bottom() / lh + 1 - OffsetY(), Lines().Count() - 1);
  int y = (firstLine + OffsetY()) * lh;
  painter.setPen(RightMarginColor);
  for (int line = firstLine; line <= lastLine; ++line, y += lh) {
    const std::u16string& text = Lines()[line];
    const std::vector<int> advances = ComputeDistances(line);
    const int n = static_cast<int>(text.size());
    // Colours of each character: before, inside and after the selection.
    int selFrom = n, selTo = n;
    bool lineSelected = paintSelection && line >= selStart.Y && line <= selEnd.Y;
    if (lineSelected) {
      selFrom = line == selStart.Y ? std::min(ColumnToIndex(selStart), n) : 0;
      selTo = line == selEnd.Y ? std::min(ColumnToIndex(selEnd), n) : n;
    }
    const bool highlighted = line == HighlightLine;
    auto colorsAt = [&](int i) -> TColors {
      // The highlighted line hides the selection colours.
      if (highlighted)
        return HighlightColor;
      if (i >= selFrom && i < selTo)
        return SelectedColor;
      return {Color, FontColor};
    };
    int x = OffsetX() + g + 1;
    for (int i = 0; i < n; ++i) {
      const int width = advances[i] * cw;
      const QRect cell(x, y, width, lh);
      // Cells outside the clip are not drawn, but x still advances past them, as each position
      // follows from the widths before it.
      if (cell.right() >= clip.left() && cell.left() <= clip.right()) {
        const TColors colors = colorsAt(i);
        painter.fillRect(cell, colors.Background);
        char16_t c = text[i];
        QString glyph;
        if (c == u'\t' && specialChars)
          glyph = QChar(0x2192);
        else if (c == u' ' && specialChars)
          glyph = QChar(0x2219);
        else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1]))
          glyph = QString::fromStdU16String(text.substr(i, 2));
        else if ((c >= 32 || specialChars) && !QChar::isSurrogate(c))
          glyph = QChar(c);
        // An empty glyph leaves just the background: control characters without
        // uoShowSpecialChars, unpaired surrogates, and the low half of a pair, whose high half has
        // already drawn both.
        if (!glyph.isEmpty()) {
          painter.setPen(colors.Foreground);
          if (c == u'\t')
            painter.drawText(cell, Qt::AlignHCenter | Qt::AlignTop, glyph);
          else
            painter.drawText(QPoint(x, y + ascent), glyph);
        }
      }
      x += width;
    }
    // After the text: the selection colour when the line break is selected, the line-end mark, the margin.
    TColors rest = highlighted ? HighlightColor
                   : (lineSelected && line < selEnd.Y) ? SelectedColor
                                                       : TColors{Color, FontColor};
    // The mark takes one cell after the text, even on an empty line, and the fill of the rest
    // starts behind it.
    if (lineEndMarks) {
      const QRect cell(x, y, cw, lh);
      painter.fillRect(cell, rest.Background);
      if (cell.intersects(clip)) {
        painter.setPen(rest.Foreground);
        painter.drawText(QPoint(x, y + ascent), QString(QChar(0x00B6)));
      }
      x += cw;
    }
    if (x <= clip.right())
      painter.fillRect(QRect(QPoint(std::max(x, clip.left()), y), QPoint(clip.right(), y + lh - 1)), rest.Background);
    // Drawn after the row's fills, which would otherwise paint over it.
    painter.setPen(RightMarginColor);
    painter.drawLine(marginX, y, marginX, y + lh - 1);
  }
  // Here y is the top of the first row without text; the space below gets the plain background and
  // the margin line goes on through it.
  if (y <= clip.bottom()) {
    painter.fillRect(QRect(QPoint(clip.left(), y), clip.bottomRight()), Color);
    painter.setPen(RightMarginColor);
    painter.drawLine(marginX, y, marginX, clip.bottom());
  }
}
