#pragma once
// The offscreen harness of the form engine: a clock whose time the test moves, one form unit per form.
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "unit32/engine/application.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/engineclock.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/prompt/prompt.h"

// The application of the test program: made before the first test, destroyed after the last.
HmiApplication& App();

// Each wait for messages is one wake-up period (or the pause the test asked for) and delivers the
// messages the test queued.
class FakeClock : public EngineClock {
public:
  uint32_t Milliseconds() override { return now; }
  uint64_t Microseconds() override { return uint64_t(now) * 1000 + ++micro; }
  void StartWakeTimer(int periodMs) override { period = periodMs; }
  void StopWakeTimer() override { period = 0; }
  void WaitForMessages() override {
    now += pause ? std::exchange(pause, 0) : uint32_t(period ? period : 10);
    ++waits;
    if (onWait) onWait(waits);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  uint32_t now = 5000;
  uint64_t micro = 0;
  int period = 0;
  uint32_t pause = 0;
  int waits = 0;
  std::function<void(int)> onWait;  // the test's input, as messages before the given wait's processing
};

// A form unit: loads its form, registers its task and binds handlers by name.
struct FormUnit {
  HmiForm* form = nullptr;
  ObjectList objects;
  HandlerList handlers;
  std::string name;

  bool Load(const std::string& formName) {
    name = formName;
    if (!LoadForm(formName, 0, form)) return false;
    RegisterTask(formName, objects, [this] { FormTaskPass(form, objects); }, form);
    return true;
  }
  void Bind(const std::string& object, int mode, std::function<void()> handler) {
    BindObjectEvent(objects, handlers, form, object, std::move(handler), mode);
  }
};

class EngineTest : public testing::Test {
protected:
  void SetUp() override {
    App();
    SetEngineClock(&clock);
    ClearPromptLog();
  }
  void TearDown() override {
    SetPromptResponder(nullptr);
    ShutdownEngine();
    units.clear();
    std::vector<QPointer<HmiForm>> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = qobject_cast<HmiForm*>(w)) forms.push_back(form);
    for (auto& form : forms) delete form.data();
    SetEngineClock(nullptr);
  }
  FormUnit& Unit(const std::string& name) {
    auto unit = std::make_unique<FormUnit>();
    EXPECT_TRUE(unit->Load(name)) << name;
    units.push_back(std::move(unit));
    return *units.back();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) IdleStep();
  }

  FakeClock clock;
  std::vector<std::unique_ptr<FormUnit>> units;
};
