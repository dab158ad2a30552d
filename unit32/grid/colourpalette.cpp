/*
 * Shows a drop-down palette of colours and waits for the user's choice. Pick builds the palette on
 * the stack and runs a local event loop; a click on a swatch or on the last entry records the
 * outcome in the members and closes the palette. Hiding it ends the loop, after which Pick reads
 * those members, so the order is record first, then close.
 */
#include "unit32/grid/colourpalette.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

#include "unit32/engine/colors.h"
#include "unit32/runvisu/systemapi.h"

namespace {

struct Swatch {
  uint32_t colour;  // 0x00BBGGRR, or a system colour code
  const char* name;
};

// Red is the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr Swatch kStandard[] = {
    {0x000000, "Black"},  {0x000080, "Maroon"}, {0x008000, "Green"},   {0x008080, "Olive"},
    {0x800000, "Navy"},   {0x800080, "Purple"}, {0x808000, "Teal"},    {0x808080, "Gray"},
    {0xC0C0C0, "Silver"}, {0x0000FF, "Red"},    {0x00FF00, "Lime"},    {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},   {0xFF00FF, "Fuchsia"}, {0xFFFF00, "Aqua"},   {0xFFFFFF, "White"},
};

constexpr Swatch kSystem[] = {
    {0x80000000, "Scroll Bar"},          {0x80000001, "Background"},
    {0x80000002, "Active Caption"},      {0x80000003, "Inactive Caption"},
    {0x80000004, "Menu"},                {0x80000005, "Window"},
    {0x80000006, "Window Frame"},        {0x80000007, "Menu Text"},
    {0x80000008, "Window Text"},         {0x80000009, "Caption Text"},
    {0x8000000A, "Active Border"},       {0x8000000B, "Inactive Border"},
    {0x8000000C, "Application Workspace"}, {0x8000000D, "Highlight"},
    {0x8000000E, "Highlight Text"},      {0x8000000F, "Button Face"},
    {0x80000010, "Button Shadow"},       {0x80000011, "Gray Text"},
    {0x80000012, "Button Text"},         {0x80000013, "Inactive Caption Text"},
    {0x80000014, "Button Highlight"},    {0x80000015, "3D Dark Shadow"},
    {0x80000016, "3D Light"},            {0x80000017, "Info Text"},
    {0x80000018, "Info Background"},
};

// The 16 standard colours fill two rows; the 25 system colours take four, with one swatch in the
// last.
constexpr int kColumns = 8;

QIcon SwatchIcon(uint32_t colour) {
  QPixmap square(14, 14);
  square.fill(ToQColor(colour));
  QPainter p(&square);
  p.setPen(Qt::black);
  // The outline of a 13 by 13 rectangle covers pixels 0 to 13, just the edge of the 14-pixel
  // square.
  p.drawRect(0, 0, 13, 13);
  return QIcon(square);
}

}  // namespace

ColourPalette::ColourPalette(QWidget* owner, uint32_t colour) : QFrame(owner, Qt::Popup), colour_(colour) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(3);
  auto addGroup = [&](const Swatch* first, const Swatch* last) {
    auto* grid = new QGridLayout;
    grid->setSpacing(1);
    int i = 0;
    for (const Swatch* s = first; s != last; ++s, ++i) {
      auto* button = new QToolButton(this);
      button->setIcon(SwatchIcon(s->colour));
      button->setIconSize(QSize(14, 14));
      button->setToolTip(QString::fromLatin1(s->name));
      button->setAutoRaise(true);
      button->setCheckable(true);
      button->setChecked(s->colour == colour);
      // The handler runs long after this loop, so it captures the colour by value.
      const uint32_t value = s->colour;
      connect(button, &QToolButton::clicked, this, [this, value] { Choose(value); });
      // Counting starts again for each group: swatch 9 goes to row 1, column 1 of its own grid.
      grid->addWidget(button, i / kColumns, i % kColumns);
    }
    layout->addLayout(grid);
  };
  addGroup(std::begin(kStandard), std::end(kStandard));
  addGroup(std::begin(kSystem), std::end(kSystem));
  auto* more = new QPushButton(QStringLiteral("More Colors.."), this);
  more->setFlat(true);
  // Only notes the wish; Pick opens the dialog once the palette is gone from the screen.
  connect(more, &QPushButton::clicked, this, [this] {
    moreColours_ = true;
    close();
  });
  layout->addWidget(more);
}

void ColourPalette::Choose(uint32_t colour) {
  colour_ = colour;
  chosen_ = true;
  close();
}

// Choosing, Esc and a click outside all end in hiding, so this one place ends the wait in Pick.
// Without it the loop would go on with no palette to close.
void ColourPalette::hideEvent(QHideEvent* e) {
  QFrame::hideEvent(e);
  if (loop_) loop_->quit();
}

bool ColourPalette::Pick(QWidget* owner, QPoint at, uint32_t& colour) {
  ColourPalette palette(owner, colour);
  // show() returns at once, so this loop is what keeps Pick waiting while events are still
  // handled.
  QEventLoop loop;
  palette.loop_ = &loop;
  palette.move(at);
  palette.show();
  loop.exec();
  // The loop is destroyed before the palette, being declared after it; a late hide event must not
  // reach it.
  palette.loop_ = nullptr;
  if (palette.moreColours_) return SelectColor(colour);
  // Without a choice the caller's colour stays as it was.
  if (palette.chosen_) colour = palette.colour_;
  return palette.chosen_;
}
