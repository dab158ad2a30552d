#pragma once
// What the ladder view tests share: a shown view on a new ladder in a project folder of the test's own,
// global variable names to resolve operands against, and points of cells for the mouse.
#include <QApplication>
#include <QTest>

#include "editors/ladder/tests/laddertesting.h"
#include "editors/ladder/view/inplaceedit.h"
#include "editors/ladder/view/ladderview.h"
#include "unit32/project/globalvars.h"
#include "unit32/prompt/prompt.h"

class LadderViewTest : public LadderTest {
 protected:
  void SetUp() override {
    LadderTest::SetUp();
    for (NameList* list : {&GlobalBoolNames, &GlobalIntNames, &GlobalRealNames, &GlobalStringNames, &GlobalVarNames})
      list->Clear();
    for (const char* name : {"A", "B", "AB", "Motor", "Lamp"}) GlobalBoolNames.Add(name);
    GlobalIntNames.Add("Count");
    GlobalRealNames.Add("Level");
    ClearPromptLog();
    SetPromptResponder([](const PromptRequest&) { return PromptAnswer{AnswerOk, {}, 0}; });
    view = std::make_unique<LadderView>();
    view->resize(1000, 520);
    view->show();
    g().NewLadder();
    QApplication::processEvents();
  }
  void TearDown() override {
    view.reset();
    SetPromptResponder(nullptr);
    LadderTest::TearDown();
  }

  TCadreLad& g() { return view->Grid(); }
  // The first row of the first segment.
  int Row() { return 1; }
  QPoint Centre(const Cellule* c) { return view->ClientRect(c).center(); }
  void Click(const Cellule* c, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(view.get(), Qt::LeftButton, mods, Centre(c));
  }
  void Key(int key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view.get(), Qt::Key(key), mods); }
  // A gesture: press, moves in steps, release.
  void Drag(QPoint from, QPoint to, int steps = 4) {
    QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) QTest::mouseMove(view.get(), from + (to - from) * i / steps);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
  }
  QImage Shot() { return view->grab().toImage(); }
  std::vector<std::string> Informations() {
    std::vector<std::string> texts;
    for (const PromptRequest& r : PromptLog()) texts.push_back(r.text.toStdString());
    return texts;
  }

  std::unique_ptr<LadderView> view;
};
