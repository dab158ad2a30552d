#pragma once
// The trend component: keeps a trend chart's settings, saves and loads them with the form, offers them
// as numbered design properties, and builds the TCustomTrend in place of its host object. Properties
// 210 and 211 run the program folder's Tovrin32/ColPens and Tovrin32/VudorIVO on the exchange file
// "Trans" of the current folder.
#include <QPointer>
#include <array>
#include <cstdint>

#include "unit32/components/controlcomponent.h"
#include "unit32/components/trendchart.h"

class SimpleTrend : public ControlComponent {
public:
  SimpleTrend() : ControlComponent("SimpleTrend") {}

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  // While the flag is clear: the chart is built once, and each pen in use gets its colour.
  void Run() override;
  void Rebuild() override;
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;
  void ListPropertyNames() override;

  // The published Grid: a different value is stored and the chart repainted at once.
  void SetGrid(bool grid);

  TCustomTrend* Control() const { return control_; }

  uint8_t Decimales = 0;
  double LRangeY = 0.0;
  double HRangeY = 100.0;
  int16_t NX = 10, NY = 5, NSubX = 2, NSubY = 2;
  int16_t BorderRight = 10;
  uint8_t Grid = 0;
  std::array<uint8_t, 10> PensUsed{};
  std::array<int32_t, 10> PenColors{};
  uint8_t PrintFlag = 1;
  std::array<int16_t, 6> PrintWords{235, 1256, 1883, 825, 1, 8};

protected:
  void BuildControl(HmiObject* host) override;

private:
  void CreateControl();
  void EditPens();
  void EditPrintSettings();

  QPointer<TCustomTrend> control_;
};
