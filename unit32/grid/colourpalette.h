#pragma once
// The colour picker of a grid's COLOR cells: a palette that drops down with the standard colours, the
// system colours (their values are the system colour codes, 0x80000000 plus the index) and an entry
// "More Colors.." for the colour dialog; each swatch shows its name as its hint. Its texts are the
// picker's own and show as they are written.
#include <QFrame>
#include <cstdint>

class QEventLoop;

class ColourPalette : public QFrame {
  Q_OBJECT
 public:
  // Drops the palette down at `at` (global coordinates) with `colour` selected, and keeps the program
  // handling its events until the palette closes. True, with the colour, when one was picked: a swatch,
  // or a colour of the dialog; false when it closed without a choice (Esc, a click outside it).
  static bool Pick(QWidget* owner, QPoint at, uint32_t& colour);

 private:
  ColourPalette(QWidget* owner, uint32_t colour);
  void Choose(uint32_t colour);
  void hideEvent(QHideEvent* e) override;

  bool chosen_ = false;
  uint32_t colour_ = 0;
  bool moreColours_ = false;
  QEventLoop* loop_ = nullptr;
};
