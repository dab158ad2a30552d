#pragma once
// The cool bar component: a bar docked at the top of its parent in place of its Window host, holding
// the host's objects as bands; with AutoSize its height follows them.
#include <QFrame>
#include <QPointer>

#include "unit32/components/controlcomponent.h"
#include "unit32/engine/hmiobject.h"

class CoolBarControl : public QFrame, public HmiObject {
public:
  explicit CoolBarControl(QWidget* parent);
  void SetAutoSize(bool on);
  // With AutoSize: as high as its shown objects reach (with the bottom edge); a hidden band keeps the
  // place it last had, which is no row of the bar.
  void FitHeight();
  // The shown bands side by side in their order, a new row where the bar is too narrow for the next
  // one; again whenever a band shows, hides or changes size, or the bar does.
  void ArrangeBands();

protected:
  void paintEvent(QPaintEvent* event) override;
  void childEvent(QChildEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool autoSize_ = false;
  bool laying_ = false;
};

class CoolBar : public ControlComponent {
public:
  CoolBar() : ControlComponent("CoolBar") {}

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  void Run() override;
  void Rebuild() override;
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;
  void ListPropertyNames() override;
  // Places the objects of the bar once.
  void Activate();

  CoolBarControl* Control() const { return control_; }

  uint8_t AutoSizeBar = 0;
  uint8_t ChildrenPlaced = 0;

protected:
  void BuildControl(HmiObject* host) override;

private:
  void PlaceChildren();
  QPointer<CoolBarControl> control_;
};
