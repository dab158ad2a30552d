/*
 * Keeps the attributes an HMI object carries beside its Qt widget and pushes colours and fonts
 * into that widget. Each colour or font setter copies the widget's current palette or font,
 * changes its own part and sets it back, so what the other setters chose stays. On destruction an
 * object takes itself out of both group chains.
 */
#include "unit32/engine/hmiobject.h"

#include <QPainter>

#include "unit32/engine/component.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "platform/codepage.h"

HmiObject::HmiObject(QWidget* self) : self_(self) {}

HmiObject::~HmiObject() {
  // The component goes first, while the object's links still stand. Each neighbour is then joined
  // to the other, so a chain stays whole when a member in its middle goes.
  RunObject.reset();
  ForgetObject(this);
  if (GroupPrevious) GroupPrevious->GroupNext = GroupNext;
  if (GroupNext) GroupNext->GroupPrevious = GroupPrevious;
  if (Group2Previous) Group2Previous->Group2Next = Group2Next;
  if (Group2Next) Group2Next->Group2Previous = Group2Previous;
}

std::string HmiObject::Name() const { return self_->objectName().toStdString(); }

void HmiObject::SetName(const std::string& name) {
  self_->setObjectName(QString::fromStdString(name).toUpper());
}

void HmiObject::SetForeColor(uint32_t colour) {
  ForeColor = colour;
  QPalette p = self_->palette();
  p.setColor(QPalette::WindowText, ToQColor(colour));
  p.setColor(QPalette::Text, ToQColor(colour));
  p.setColor(QPalette::ButtonText, ToQColor(colour));
  self_->setPalette(p);
}

void HmiObject::SetBackColor(uint32_t colour) {
  BackColor = colour;
  QPalette p = self_->palette();
  p.setColor(QPalette::Window, ToQColor(colour));
  p.setColor(QPalette::Base, ToQColor(colour));
  p.setColor(QPalette::Button, ToQColor(colour));
  self_->setPalette(p);
}

void HmiObject::SetFontName(const std::string& name) {
  if (name.empty()) return;
  QFont f = self_->font();
  f.setFamily(QString::fromStdString(platform::ansiToUtf8(name)));
  self_->setFont(f);
}

void HmiObject::SetFontStyle(uint8_t style) {
  FontStyle = style;
  QFont f = self_->font();
  f.setBold(style & FontBold);
  f.setItalic(style & FontItalic);
  f.setUnderline(style & FontUnderline);
  f.setStrikeOut(style & FontStrikeOut);
  self_->setFont(f);
}

void HmiObject::SetFontHeight(int height) {
  if (height == 0) return;
  QFont f = self_->font();
  // A positive height counts the internal leading too, about an eighth of the cell.
  f.setPixelSize(height < 0 ? -height : std::max(1, height * 7 / 8));
  self_->setFont(f);
}

void HmiObject::SetFontSize(int points) {
  if (points <= 0) return;
  QFont f = self_->font();
  f.setPointSize(points);
  self_->setFont(f);
}

int HmiObject::GetFontSize() const {
  const QFont& f = self_->font();
  // A font set by pixel height reports a point size of -1, so its size is converted at 96 pixels
  // per inch: 16 pixels give 12 points.
  return f.pointSize() > 0 ? f.pointSize() : f.pixelSize() * 72 / 96;
}

void HmiObject::PaintRunObject(QPainter& painter) {
  if (!RunObject) return;
  // Put back afterwards, so a repaint that comes while another object is current leaves that one
  // current.
  HmiObject* saved = CurrentObject;
  CurrentObject = this;
  RunObject->Paint(painter);
  CurrentObject = saved;
}

HmiObject* AsHmi(const QObject* object) { return dynamic_cast<HmiObject*>(const_cast<QObject*>(object)); }

HmiObject* HmiAt(QWidget* widget) {
  for (; widget && !qobject_cast<HmiForm*>(widget); widget = widget->parentWidget())
    if (HmiObject* h = AsHmi(widget)) return h;
  return nullptr;
}
