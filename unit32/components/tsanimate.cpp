/*
 * Plays frames from one of two sources, a decoded AVI or a list of built-in images, and paints the
 * current one centred. A successful load from either source clears the other and stops the timer,
 * so whether video_ is set decides where frames come from. The timer drives NextFrame, which wraps
 * the index and passes it to ShowFrame. Video frames are decoded over the picture left by the
 * frame before, so they have to be shown in order from frame 0.
 */
#include "unit32/components/tsanimate.h"

#include <QFile>
#include <QPainter>
#include <algorithm>

#include "unit32/components/builtinanimations.h"

TSAnimate::TSAnimate(QWidget* parent) : QWidget(parent), HmiObject(this), colour_(Qt::white) {
  connect(&timer_, &QTimer::timeout, this, [this] { NextFrame(); });
}

void TSAnimate::SetColor(const QColor& colour) {
  colour_ = colour;
  update();
}

void TSAnimate::SetCommonAvi(int value) {
  timer_.stop();
  video_.reset();
  canvas_ = QImage();
  builtin_ = BuiltinAnimationFrames(value);
  frame_ = -1;
  // When the value gives no images, ShowFrame returns at once and frame_ stays -1, which Picture
  // turns into a null image.
  ShowFrame(0);
}

bool TSAnimate::OpenFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return OpenData(file.readAll());
}

bool TSAnimate::OpenData(QByteArray data) {
  std::optional<AviVideo> video = ReadAvi(std::move(data));
  if (!video) return false;
  // Frame 0 is decoded into a local canvas first, so a failure leaves the members and a running
  // timer untouched.
  QImage canvas(video->width, video->height, QImage::Format_RGB32);
  canvas.fill(colour_);
  if (!DecodeAviFrame(*video, 0, canvas)) return false;
  timer_.stop();
  builtin_.clear();
  video_ = std::move(video);
  canvas_ = std::move(canvas);
  frame_ = 0;
  update();
  return true;
}

void TSAnimate::SetActive(bool on) {
  if (on && FrameCount() > 0) timer_.start(IntervalMs());
  else timer_.stop();
}

int TSAnimate::FrameCount() const { return video_ ? int(video_->frames.size()) : int(builtin_.size()); }

QImage TSAnimate::Picture() const {
  if (frame_ < 0) return {};
  return video_ ? canvas_ : builtin_[size_t(frame_)];
}

void TSAnimate::NextFrame() {
  if (FrameCount() > 0) ShowFrame((frame_ + 1) % FrameCount());
}

void TSAnimate::ShowFrame(int index) {
  if (index >= FrameCount()) return;
  if (video_) {
    if (index == 0) canvas_.fill(colour_);
    if (!DecodeAviFrame(*video_, size_t(index), canvas_)) timer_.stop();
  }
  frame_ = index;
  update();
}

int TSAnimate::IntervalMs() const {
  if (!video_ || !video_->microsPerFrame) return BuiltinAnimationIntervalMs;
  // 40000 microseconds give 40 ms; 500 would give 0 and is raised to 1 ms.
  return int(std::clamp<uint32_t>(video_->microsPerFrame / 1000, 1, 10000));
}

void TSAnimate::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colour_);
  QImage picture = Picture();
  if (!picture.isNull()) {
    // A picture larger than the control is shown whole, shrunk to fit; a smaller one at its own size.
    if (picture.width() > width() || picture.height() > height())
      picture = picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QRect place(QPoint(0, 0), picture.size());
    place.moveCenter(rect().center());
    p.drawImage(place.topLeft(), picture);
  }
  PaintRunObject(p);
}
