#pragma once
// The gallery form, shown offscreen, with its XPBUTTON figure replaced in its first pass and its Bmp
// figure's picture (a blue square) in the current folder.
#include <QDir>
#include <QTemporaryDir>

#include "unit32/engine/tests/driver.h"
#include "unit32/runvisu/runvisu.h"

class GalleryTest : public DriverTest {
protected:
  void SetUp() override {
    DriverTest::SetUp();
    previousFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    QImage swatch(20, 20, QImage::Format_RGB32);
    swatch.fill(QColor(0, 0, 255));
    swatch.save(folder.filePath("SWATCH.BMP"), "BMP");
    gallery = &Unit("GALLERY");
    gallery->Bind("XPButton1", EventFirstPass, [] { ReplaceByXPButton(); });
    ApplicationRunning = true;
    ShowFormByName("Gallery");
    Activate(gallery->form);
    QApplication::processEvents();
    CurrentForm = gallery->form;
  }
  void TearDown() override {
    QDir::setCurrent(previousFolder);
    DriverTest::TearDown();
  }
  using DriverTest::Widget;
  // The object's widget, by name.
  QWidget* Widget(const std::string& name) {
    HmiObject* object = FindFormComponent(gallery->form, name);
    return object ? object->Widget() : nullptr;
  }

  QTemporaryDir folder;
  QString previousFolder;
  FormUnit* gallery = nullptr;
};
