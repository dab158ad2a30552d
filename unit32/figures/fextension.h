#pragma once
// The figures that carry text, numbers, pictures or points, the flat buttons and the tab strips.
#include <array>

#include "unit32/figures/fbase.h"

class FExtension : public FBase {
public:
  explicit FExtension(QWidget* parent);

  void SetKind(uint8_t kind) override;
  void SetText(const std::u16string& text) override;
  void SetTextAlignment(uint8_t alignment) override;
  void UpdateTextLayout() override;

  uint16_t PointCount = 0;
  std::array<QPoint, PolyPointCapacity> Points{};  // in figure coordinates

protected:
  void Draw(QPainter& painter) override;

private:
  void DrawText(QPainter& p);
  void DrawButton(QPainter& p);
  void DrawPoints(QPainter& p);
};
