/*
 * Holds the state of a bitmap button that has no control of its own: properties, streaming, glyph
 * loading and the behaviour at run time. The first Run in a running application translates the
 * caption, loads the glyph and finds out whether the host belongs to a group; later runs rely on
 * these results. Each Run also brings the host's enabled state and, in a group, its fill and the
 * other members' pressed state up to date. Run works on CurrentObject, which must be the button's
 * host.
 */
#include "unit32/components/bmpbut.h"

#include "platform/codepage.h"
#include "unit32/components/dibitmap.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/figures/fbase.h"
#include "unit32/forms/componentdata.h"
#include "unit32/runvisu/objectapi.h"
#include "unit32/runvisu/objectinput.h"
#include "unit32/runvisu/objecttext.h"

bool BmpButSelfDrawn = false;

namespace {

constexpr size_t NameCapacity = 50;

std::string TranslateAnsi(const std::string& text) {
  return platform::wideToAnsi(Translate(platform::ansiToWide(text)));
}

// The bitmap file BitmapName + ".Bmp", else the program's bitmap BitmapName; Stavio's buttons look for
// the program's bitmap first.
QImage GlyphImage(const std::string& name) {
  // The loaders need these outputs, but only the image is kept.
  int width, height;
  QList<QRgb> palette;
  QImage image;
  if (BmpButSelfDrawn) image = LoadBitmapResource(name, width, height, palette);
  if (image.isNull()) image = LoadBitmapImage(name + ".Bmp", width, height, palette);
  return image;
}

}  // namespace

BmpBut::BmpBut() : Component("BMPBut") {}

void BmpBut::LoadGlyph() {
  Glyph = GlyphImage(BitmapName);
  // The shape alone decides the count: 16 x 16 is one glyph, 32 x 16 is two, and so is any other
  // bitmap that is not square. An image of height 0, such as a null one, counts as none.
  GlyphCount = Glyph.height() == 0 ? 0 : Glyph.width() == Glyph.height() ? 1 : 2;
}

QImage BmpBut::NormalGlyph() const {
  return GlyphCount == 2 ? CopyBitmapBand(Glyph, Glyph.width() / 2, Glyph.height(), 0, 0) : Glyph;
}

QImage BmpBut::DisabledGlyph() const {
  // In a strip of 32 x 16 the disabled glyph starts at x 16 and is 16 wide. With one glyph the
  // whole image is returned, the same as for the normal state.
  return GlyphCount == 2 ? CopyBitmapBand(Glyph, Glyph.width() / 2, Glyph.height(), Glyph.width() / 2, 0) : Glyph;
}

void BmpBut::SetBmp(const std::string& name) {
  if (name == BitmapName) return;
  BitmapName = name.substr(0, NameCapacity);
  LoadGlyph();
  if (BmpButSelfDrawn && CurrentObject) CurrentObject->Widget()->repaint();
}

bool BmpBut::IsClicked() { return ObjectClicked(); }

void BmpBut::Run() {
  if (!ApplicationRunning) {
    TranslateCaption = 1;
    return;
  }
  HmiObject* host = CurrentObject;
  auto* figure = dynamic_cast<FBase*>(host);
  if (!figure) return;
  // In a group, a host that was not filled at first shows its pressed state by being filled.
  // Grouped is set further down, so this takes effect from the second Run on.
  if (Grouped && HostNotFilled) figure->SetFilled(host->PressedLook);
  if (FirstRunPending) {
    FirstRunPending = 0;
    if (TranslateCaption) ButtonCaption = TranslateAnsi(ButtonCaption);
    LoadGlyph();
    HostNotFilled = !figure->Filled;
    // The group is a linked list: go back to its first member, and if that one has no successor
    // the button stands alone.
    HmiObject* first = host;
    while (first->GroupPrevious) first = first->GroupPrevious;
    Grouped = first->GroupNext != nullptr;
    if (Grouped) figure->SetLatching(true);
  }
  if (figure->isEnabled() != bool(ButtonEnabled)) figure->setEnabled(ButtonEnabled);
  // Pressing one button of a group releases the others, as with radio buttons.
  if (Grouped && IsMouseOverObject() && LatchedInput.leftDown) {
    HmiObject* first = host;
    while (first->GroupPrevious) first = first->GroupPrevious;
    for (HmiObject* o = first; o; o = o->GroupNext) {
      if (o == host) continue;
      // SetObjectPressed takes no object and works on the current one, so each member is made
      // current in turn and the host is restored after the loop.
      CurrentObject = o;
      SetObjectPressed(false);
    }
    CurrentObject = host;
  }
}

void BmpBut::Rebuild() {
  Component::Rebuild();
  // The caption is drawn by Paint, so the figure's own text is emptied; otherwise both would show.
  SetFigureText(u"");
}

void BmpBut::GetProperty(int index, std::string& name, std::string& value) {
  Component::GetProperty(index, name, value);
  switch (index) {
    case 1: name = "BitMap..."; value = BitmapName; break;
    case 2: name = "Alignement"; value = GlyphAlignment; break;
    case 3: name = "Message"; value = ButtonCaption; break;
    case 4: name = "Enabled"; value = ButtonEnabled ? "True" : "False"; break;
    default: break;
  }
}

void BmpBut::SetProperty(int index, const std::string& value) {
  switch (index) {
    case 1: SetBmp(value); break;
    // Six characters are enough for the longest side name, "Bottom".
    case 2: GlyphAlignment = value.substr(0, 6); break;
    case 3: ButtonCaption = value.substr(0, 255); break;
    case 4: ButtonEnabled = value == "True"; break;
    case 201:
      // Cleared first, so that an acceptance left from an earlier dialog does not count; without a
      // new one the bitmap stays.
      DialogAccepted = false;
      ShowFormModal("BMPCHOIC");
      if (DialogAccepted) {
        BitmapName = DialogResultText.substr(0, NameCapacity);
        LoadGlyph();
      }
      break;
    default:
      break;
  }
}

void BmpBut::ListPropertyNames() {
  SetPropertyNames({u"##2", u"Left", u"Top", u"Right", u"Bottom", u"##4", u"False", u"True"});
}

void BmpBut::Load(FormReader& in) {
  Component::Load(in);
  ComponentData data = ReadComponentData(in, *FindComponentSchema("BMPBut"));
  BitmapName = data.text("BitmapName");
  ButtonCaption = TranslateAnsi(data.text("Caption"));
  GlyphAlignment = data.text("GlyphAlignment");
  ButtonEnabled = uint8_t(data.integer("ButtonEnabled"));
  LoadGlyph();
}

void BmpBut::Save(FormWriter& out) {
  ComponentData data(*FindComponentSchema("BMPBut"));
  // The name is cut to 8 characters here, though up to 50 are used in memory, so a longer name
  // comes back shortened after loading.
  data.set("BitmapName", BitmapName.substr(0, 8));
  data.set("Caption", ButtonCaption.substr(0, 255));
  data.set("GlyphAlignment", GlyphAlignment.substr(0, 6));
  data.set("ButtonEnabled", int64_t(ButtonEnabled));
  WriteComponentData(out, data);
}
