/*
 * Drags an outline instead of the control itself: Move shifts the stored bounds and redraws them
 * on an overlay created at the first move, and End applies the bounds on request and removes the
 * overlay.
 */
#include "unit32/engine/outlinedrag.h"

#include <QPainter>

namespace {

// Covers the parent and draws the outline with a NOT-XOR pen over what the parent shows.
class OutlineOverlay : public QWidget {
public:
  OutlineOverlay(QWidget* parent, QColor colour) : QWidget(parent), colour_(colour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(parent->rect());
  }
  void SetOutline(QRect r) {
    outline_ = r;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(colour_, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a 40 by 20 rectangle 41 by 21 pixels large, hence the reduction.
    p.drawRect(outline_.adjusted(0, 0, -1, -1));
  }

private:
  QColor colour_;
  QRect outline_;
};

}  // namespace

void OutlineDrag::Move(QWidget* control, QColor colour, int dX, int dY) {
  if (!active_) {
    active_ = true;
    bounds_ = control->geometry();
  }
  // Shifted before the parent check, so End can apply the bounds even when no outline was shown.
  bounds_.translate(dX, dY);
  QWidget* parent = control->parentWidget();
  if (!parent) return;
  if (!overlay_) overlay_ = new OutlineOverlay(parent, colour);
  overlay_->setGeometry(parent->rect());
  overlay_->raise();
  overlay_->show();
  static_cast<OutlineOverlay*>(overlay_.data())->SetOutline(bounds_);
}

void OutlineDrag::End(QWidget* control, bool apply) {
  if (active_ && apply) control->setGeometry(bounds_);
  active_ = false;
  // Deleting clears the QPointer, so the next drag makes a new overlay.
  delete overlay_.data();
}
