#pragma once
// The splitter component: a splitter in place of its Rectang host, on the host's alignment (left when it
// has none). Dragging it resizes the object it docks against, which keeps at least MinSplit pixels.
#include <QFrame>
#include <QPointer>

#include "unit32/components/controlcomponent.h"
#include "unit32/engine/hmiobject.h"

class SplitterControl : public QFrame, public HmiObject {
public:
  explicit SplitterControl(QWidget* parent);
  void SetBeveled(bool beveled);
  // The aligned object whose edge touches the splitter on the side it docks to; nullptr when none.
  HmiObject* Neighbour() const;

  int MinSize = 30;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  QPoint pressedAt_;
  int startSize_ = 0;
};

class Splitter : public ControlComponent {
public:
  Splitter() : ControlComponent("Splitter") {}

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  void Run() override { BuildWhenPending(); }
  void Rebuild() override;
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;
  void ListPropertyNames() override;

  SplitterControl* Control() const { return control_; }

  int32_t MinSplit = 30;
  uint8_t Beveled = 1;

protected:
  void BuildControl(HmiObject* host) override;

private:
  QPointer<SplitterControl> control_;
};
