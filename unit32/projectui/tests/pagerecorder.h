#pragma once
// A paged device for tests that records, page by page, the texts drawn on it, with the page size of a
// printer (A4 at 600 dots per inch) and the colours it reports. Nothing is written.
#include <QPaintEngine>
#include <QPdfWriter>
#include <QStringList>
#include <vector>

class PageRecorder : public QPdfWriter {
 public:
  explicit PageRecorder(int colours = 1 << 24) : QPdfWriter(QStringLiteral("/dev/null")), engine_(this), colours_(colours) {}

  // The texts of each page, in drawing order.
  std::vector<QStringList> Pages;
  std::vector<QFont> Fonts;  // the font of every text, in drawing order
  std::vector<QColor> Colours;  // the pen colour of every text, in drawing order
  std::vector<qreal> Rights;    // where every text ends on its page (device x), in drawing order
  int Shapes = 0;  // lines, rectangles, paths and polygons drawn

  bool newPage() override {
    Pages.emplace_back();
    return true;
  }
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return 4961;
      case PdmHeight: return 7016;
      case PdmWidthMM: return 210;
      case PdmHeightMM: return 297;
      case PdmNumColors: return colours_;
      case PdmDepth: return 24;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 600;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return QPdfWriter::metric(m);
    }
  }

 private:
  class Engine : public QPaintEngine {
   public:
    explicit Engine(PageRecorder* device) : QPaintEngine(AllFeatures), device_(device) {}
    bool begin(QPaintDevice*) override {
      device_->Pages.emplace_back();
      return true;
    }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
      device_->Pages.back() << item.text();
      const QTransform& to = state->transform();
      device_->Rights.push_back(to.map(at).x() + item.width() * to.m11());
      device_->Fonts.push_back(item.font());
      device_->Colours.push_back(state->pen().color());
    }
    void drawLines(const QLineF*, int) override { ++device_->Shapes; }
    void drawLines(const QLine*, int) override { ++device_->Shapes; }
    void drawRects(const QRectF*, int) override { ++device_->Shapes; }
    void drawRects(const QRect*, int) override { ++device_->Shapes; }
    void drawPath(const QPainterPath&) override { ++device_->Shapes; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++device_->Shapes; }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { ++device_->Shapes; }

   private:
    PageRecorder* device_;
  };

  mutable Engine engine_;
  int colours_;
};
