#pragma once
// The track bar component: an MTrackBar in place of its Window host, set up from the form stream only.
#include <QPointer>
#include <QSlider>

#include "unit32/components/controlcomponent.h"
#include "unit32/engine/hmiobject.h"

// A slider that also shows a selected range along its groove.
class MTrackBar : public QSlider, public HmiObject {
public:
  explicit MTrackBar(QWidget* parent) : QSlider(parent), HmiObject(this) {}
  void SetSelection(int start, int end);
  int SelStart() const { return selStart_; }
  int SelEnd() const { return selEnd_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int selStart_ = 0, selEnd_ = 0;
};

class STrackBar : public ControlComponent {
public:
  STrackBar() : ControlComponent("STrackBar") {}

  void Run() override { BuildWhenPending(); }
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;

  // The published properties; getters build the control while it is pending, setters when there is
  // none. Max is set only above the minimum, Min only below the maximum; a new position is remembered.
  int Position();
  void SetPosition(int position);
  int Max();
  void SetMax(int max);
  int Min();
  void SetMin(int min);
  int SelStart();
  void SetSelStart(int start);
  int SelEnd();
  void SetSelEnd(int end);

  MTrackBar* Control() const { return control_; }

  int16_t TrackMax = 100;
  int16_t TrackMin = 0;
  std::string TrackOrientation = "Hor";
  std::string TickSide = "Up";
  int32_t TickFrequency = 0;
  int32_t TrackSelStart = 0;
  int32_t TrackSelEnd = 0;
  int32_t LastPosition = 0;

protected:
  void BuildControl(HmiObject* host) override;

private:
  bool Ready();
  QPointer<MTrackBar> control_;
};
