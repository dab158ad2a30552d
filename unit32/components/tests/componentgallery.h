#pragma once
// The form that carries every run-time component class, loaded as a program loads it (before the
// application loop) and shown offscreen, with the bitmap button's glyph strip in the current folder.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "unit32/components/runcomponents.h"
#include "unit32/engine/component.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/forms/componentdata.h"
#include "unit32/runvisu/runvisu.h"

// The glyph strip: a blue square on magenta (normal), a grey one on magenta (disabled).
inline QImage GlyphStrip(int width, int height) {
  QImage strip(width, height, QImage::Format_RGB32);
  strip.fill(Qt::magenta);
  for (int y = 8; y < 24 && y < height; ++y)
    for (int x = 8; x < 24; ++x) {
      strip.setPixelColor(x, y, Qt::blue);
      if (x + 32 < width) strip.setPixelColor(x + 32, y, QColor(0x60, 0x60, 0x60));
    }
  return strip.convertToFormat(QImage::Format_Indexed8);  // bitmap files hold at most 8 bits a pixel
}

class ComponentGallery : public DriverTest {
protected:
  void SetUp() override {
    DriverTest::SetUp();
    previousFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    ASSERT_TRUE(GlyphStrip(64, 32).save(folder.filePath("GLYPH.Bmp"), "BMP"));
    RegisterRunComponents();
    ApplicationRunning = false;  // forms load before the application loop starts
    gallery = &Unit("COMPONENTGALLERY");
    ApplicationRunning = true;
    ShowFormByName("ComponentGallery");
    Activate(gallery->form);
    QApplication::processEvents();
    CurrentForm = gallery->form;
    Steps(2);
  }
  void TearDown() override {
    QDir::setCurrent(previousFolder);
    DriverTest::TearDown();
  }
  HmiObject* Object(const std::string& name) { return FindFormComponent(gallery->form, name); }
  QWidget* Widget(const std::string& name) {
    HmiObject* object = Object(name);
    return object ? object->Widget() : nullptr;
  }
  template <typename T>
  T* Run(const std::string& name) {
    HmiObject* object = Object(name);
    return object ? dynamic_cast<T*>(object->RunObject.get()) : nullptr;
  }
  // Makes the object current, as form code does before calling its component.
  HmiObject* Select(const std::string& name) {
    EXPECT_TRUE(SelectFormObject(name)) << name;
    return CurrentObject;
  }
  using DriverTest::Click;
  using DriverTest::Widget;
  void Click(const std::string& name) { Click(Widget(name)); }

  QTemporaryDir folder;
  QString previousFolder;
  FormUnit* gallery = nullptr;
};
