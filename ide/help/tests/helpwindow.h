#pragma once
// The help window offscreen over a help folder, driven as a person uses it: clicks on the contents,
// typing into the search box, the back and forward buttons.
#include <QTextBrowser>
#include <QTreeWidget>
#include <string>

#include "ide/help/helpform.h"
#include "tools/shared/sout.h"
#include "unit32/engine/programglobals.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/runvisu/runvisu.h"

class HelpWindowTest : public DriverTest {
 protected:
  // The window's contents are built from the help path the main window set before it starts.
  void Open(const std::string& helpPath) {
    HelpPath = helpPath;
    new HmiForm;  // the main form stands apart
    ApplicationRunning = true;
    ASSERT_TRUE(InitHelpForm());
    form = HelpForm();
    ShowFormByName("HELPWIN");
    Steps(1);
  }
  void TearDown() override {
    FreeHelpForm();
    HelpPath.clear();
    DriverTest::TearDown();
  }
  OutlineView* Outline() {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject("Window4"));
    return dynamic_cast<Sout*>(GetRunObject())->View();
  }
  QTextBrowser* Browser() { return form->findChild<QTextBrowser*>(); }
  QString Shown() { return Browser()->toPlainText().trimmed(); }
  int Find(const std::u16string& text) {
    for (int p = 1; p <= Outline()->NodeCount(); ++p)
      if (Outline()->NodeText(p) == text) return p;
    return 0;
  }
  // A click on the contents entry of that title, scrolled into view first.
  void ClickNode(const QString& title) {
    const QList<QTreeWidgetItem*> items = Outline()->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1) << title.toStdString();
    Outline()->scrollToItem(items[0]);
    Click(Outline()->viewport(), Outline()->visualItemRect(items[0]).center());
  }
  // The text typed over the search box's old one, then Enter.
  void Search(const QString& text) {
    TypeOver(Widget(form, "Edit1"), text);
    Key(Qt::Key_Return);
    Steps(1);
  }

  HmiForm* form = nullptr;
};
