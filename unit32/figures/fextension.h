#pragma once
// The figures that carry text, numbers, pictures or points, the group frames, the flat buttons and the
// tab strips.
#include <array>

#include "unit32/figures/fbase.h"
#include "unit32/figures/figurepicture.h"

class FExtension : public FBase {
public:
  explicit FExtension(QWidget* parent);

  void SetKind(uint8_t kind) override;
  void SetText(const std::u16string& text) override;
  void SetValue(long double value) override;
  void SetAngle(int degrees) override;
  void UpdatePageFigures() override;
  void SetTextAlignment(uint8_t alignment) override;
  void SetPictureMode(int32_t mode) override;
  void SetLatching(bool latching) override;
  void Load(const AttributsFig& record) override;
  void UpdateTextLayout() override;
  void SetFontName(const std::string& name) override;
  void SetFontStyle(uint8_t style) override;
  void SetFontHeight(int height) override;
  void SetTabCount(uint8_t count);

  // The text a Value figure shows: its number with StyleByte decimals.
  std::u16string ValueText() const;
  // Rotates the points of a PolyLine or PolyGon by an absolute angle about RotationCentre; the figure's
  // bounds follow them.
  void RotatePoints(int degrees);
  // Whether a left press at that point of a NoteBook or TabSet hits a tab: its index, else -1.
  int TabAt(QPoint at) const;

  FigurePicture Picture;
  uint16_t PointCount = 0;
  std::array<QPoint, PolyPointCapacity> Points{};  // in figure coordinates
  std::array<QPoint, PolyPointCapacity> SavedPoints{};
  bool FirstRotation = true;
  QRect StartBounds;
  QRect RotationEnvelope;
  uint8_t TabCount = 4;
  int32_t TabWidth = 0;

protected:
  bool Draw(QPainter& painter) override;
  void DrawLevel(QImage& drawing) override;
  bool OnCurrentPage() const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  bool IsButton() const { return Kind == KindButton || Kind == KindXPButton; }
  int CurrentTabWidth() const;
  void LoadPicture();
  void FitPicture();
  void ReleaseLook();
  void DrawTextFigure(QPainter& p);
  void DrawRotated(QPainter& p, const QString& text, bool rightAligned);
  void DrawGroup(QPainter& p);
  void DrawButton(QPainter& p);
  bool DrawTabSet(QPainter& p);
  bool tabGuard_ = false;
};
