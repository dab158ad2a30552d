#pragma once
// The animation control: plays an AVI video or a built-in animation, frame after frame on a timer, each
// frame centred on the control's colour.
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "unit32/components/avireader.h"
#include "unit32/engine/hmiobject.h"

class TSAnimate : public QWidget, public HmiObject {
public:
  explicit TSAnimate(QWidget* parent);

  // The colour behind and around the frames.
  void SetColor(const QColor& colour);
  QColor Color() const { return colour_; }
  // Shows the built-in animation of that value (none for 0), stopped on its first frame.
  void SetCommonAvi(int value);
  // Shows the video of an AVI file (or of its bytes), stopped on its first frame. False, leaving what
  // was shown, when the video cannot be played.
  bool OpenFile(const QString& path);
  bool OpenData(QByteArray data);

  void SetActive(bool on);
  bool IsActive() const { return timer_.isActive(); }
  int FrameCount() const;
  int CurrentFrame() const { return frame_; }
  // The frame shown; null when there is nothing to show.
  QImage Picture() const;
  // Shows the next frame, from the last back to the first. A damaged video frame stops the play.
  void NextFrame();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void ShowFrame(int index);
  int IntervalMs() const;

  QColor colour_;
  std::optional<AviVideo> video_;
  QImage canvas_;  // the video's picture, drawn frame over frame
  std::vector<QImage> builtin_;
  int frame_ = -1;
  QTimer timer_;
};
