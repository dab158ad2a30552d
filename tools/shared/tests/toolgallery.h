#pragma once
// The form that carries each screen component of the tools, loaded as a program loads it (before the
// application loop) and shown offscreen, the current folder a temporary one with a few folders.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "tools/shared/toolcomponents.h"
#include "unit32/engine/component.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/runvisu/runvisu.h"

class ToolGallery : public DriverTest {
protected:
  void SetUp() override {
    DriverTest::SetUp();
    previousFolder = QDir::currentPath();
    for (const char* sub : {"work/projet/zeta", "work/projet/Alpha", "work/autre"}) ASSERT_TRUE(QDir(folder.path()).mkpath(sub));
    QDir::setCurrent(folder.filePath("work/projet"));
    RegisterToolComponents();
    ApplicationRunning = false;  // forms load before the application loop starts
    gallery = &Unit("TOOLGALLERY");
    ApplicationRunning = true;
    ShowFormByName("ToolGallery");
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
  using DriverTest::Widget;
  QWidget* Widget(const std::string& name) {
    HmiObject* object = Object(name);
    return object ? object->Widget() : nullptr;
  }
  template <typename T>
  T* Run(const std::string& name) {
    HmiObject* object = Object(name);
    return object ? dynamic_cast<T*>(object->RunObject.get()) : nullptr;
  }
  HmiObject* Select(const std::string& name) {
    EXPECT_TRUE(SelectFormObject(name)) << name;
    return CurrentObject;
  }

  QTemporaryDir folder;
  QString previousFolder;
  FormUnit* gallery = nullptr;
};
