// The bitmap push button on a form: the names of its bitmaps, its clicks, its disabled look, its
// properties and its stream data.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include "runtime/okbutton.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/forms/formstream.h"
#include "unit32/runvisu/runvisu.h"

namespace {

// Drives the "Quit" bitmap button of the OKBUTTONS form with Qt mouse events and checks what it
// shows and reports. Mouse events only leave a state behind; the button acts on it when Steps lets
// the engine run, so the checks on text and clicks follow a Steps call. The handler bound to
// "Quit" adds what TakeClick returns to a running total, so a click reported twice would show as
// well as a lost one.
class OkButtonTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterOkButton();
    unit = &Unit("OKBUTTONS");
    unit->Bind("Quit", EventAlways, [this] { clicks += CurrentOkButton()->TakeClick(); });
    quit = FindFormComponent(unit->form, "Quit");
    button = dynamic_cast<SButton*>(quit->RunObject.get());
    ASSERT_TRUE(button);
    unit->form->show();
  }
  // GetFigureText works on CurrentObject, so that is set first, and it stays on the button
  // afterwards.
  std::u16string Shown() {
    CurrentObject = quit;
    return GetFigureText();
  }
  QWidget* Figure() { return quit->Widget(); }
  // Five pixels past the right edge, in the figure's own coordinates.
  QPoint Outside() { return QPoint(Figure()->width() + 5, 5); }

  FormUnit* unit = nullptr;
  HmiObject* quit = nullptr;
  SButton* button = nullptr;
  int clicks = 0;
};

TEST_F(OkButtonTest, TheFirstRunDerivesTheBitmapNamesAndReportsNoClick) {
  const RunClassEntry* entry = FindRunClassEntry("SButton");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->Alias, "OKBUTTON");
  EXPECT_EQ(entry->Kind, 133);
  EXPECT_EQ(Shown(), u"") << "loading clears the figure's text";

  // Press and release both come before the button has run once, and that first run must not count
  // them.
  QTest::mouseClick(Figure(), Qt::LeftButton);  // before the first run
  Steps(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Shown(), u"QuitU");
  EXPECT_EQ(button->UpName(), "QuitU");
  EXPECT_EQ(button->DownName(), "QuitD");
  // "Quit" has room for a suffix and becomes QuitU. A name that already has eight characters gives
  // up its last one instead: ABCDEFGH becomes ABCDEFGU and ABCDEFGD.
  auto* eight = dynamic_cast<SButton*>(FindFormComponent(unit->form, "Long")->RunObject.get());
  EXPECT_EQ(eight->BitmapName(), "ABCDEFGH");
  EXPECT_EQ(eight->UpName(), "ABCDEFGU");
  EXPECT_EQ(eight->DownName(), "ABCDEFGD");
}

TEST_F(OkButtonTest, PressShowsTheDownBitmapAndAReleaseOnTheFigureClicks) {
  // The first run discards earlier clicks, so the press has to come after it.
  Steps(2);
  QTest::mousePress(Figure(), Qt::LeftButton);
  Steps(1);
  EXPECT_EQ(Shown(), u"QuitD");
  EXPECT_EQ(clicks, 0);
  QTest::mouseRelease(Figure(), Qt::LeftButton);
  Steps(1);
  EXPECT_EQ(Shown(), u"QuitU");
  EXPECT_EQ(clicks, 1);
  Steps(2);
  EXPECT_EQ(clicks, 1) << "one click per release";

  // Pressed on the figure, released outside it: the button comes up without a click.
  QTest::mousePress(Figure(), Qt::LeftButton);
  Steps(1);
  QTest::mouseRelease(Figure(), Qt::LeftButton, {}, Outside());
  Steps(1);
  EXPECT_EQ(Shown(), u"QuitU");
  EXPECT_EQ(clicks, 1);
  // Within one pass.
  QTest::mousePress(Figure(), Qt::LeftButton);
  // The button first runs when both events are over, so it has to tell from what they left that
  // the release was outside.
  QTest::mouseRelease(Figure(), Qt::LeftButton, {}, Outside());
  Steps(1);
  EXPECT_EQ(clicks, 1);
}

// The engine runs the button in its form's pass and again beside the passes: a release that comes in
// between, taken by that second run, is still the handler's click.
TEST_F(OkButtonTest, AReleaseTakenBesideTheFormsPassStillClicks) {
  Steps(2);
  QTest::mousePress(Figure(), Qt::LeftButton);
  Steps(1);
  const QPointF centre = QRectF(Figure()->rect()).center();
  // Posting only queues the release, so it is delivered while Steps runs and not before the form's
  // pass, as a direct QTest call would do.
  QCoreApplication::postEvent(Figure(), new QMouseEvent(QEvent::MouseButtonRelease, centre, Figure()->mapToGlobal(centre),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  Steps(1);  // the release comes in after the form's pass
  ASSERT_EQ(Shown(), u"QuitU");
  Steps(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(OkButtonTest, ADisabledFigureShowsTheUpBitmapAndNeverClicks) {
  Steps(2);
  QTest::mousePress(Figure(), Qt::LeftButton);
  Steps(1);
  ASSERT_EQ(Shown(), u"QuitD");
  // Disabled while held down: the button must come up without treating that as a release.
  Figure()->setEnabled(false);
  Steps(1);
  EXPECT_EQ(Shown(), u"QuitU");
  CurrentObject = quit;
  EXPECT_FALSE(IsObjectPressed());
  // Qt gives a disabled widget no mouse events, so the latches are set by hand to show that the
  // button itself ignores them.
  quit->PressLatch = quit->ReleaseLatch = true;
  Steps(1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(OkButtonTest, PropertiesAndTheNineBytesOfItsData) {
  std::string name, value;
  button->GetProperty(1, name, value);
  EXPECT_EQ(name, "BitMap");
  EXPECT_EQ(value, "QuitU");
  button->GetProperty(2, name, value);
  EXPECT_EQ(name, "");
  // Fourteen characters go in and the first eight are kept.
  button->SetProperty(1, "PrintUpperCase");
  EXPECT_EQ(button->BitmapName(), "PrintUpp");

  FormWriter out;
  button->Save(out);
  ASSERT_EQ(out.size(), 9u);
  // A length byte of 8, then the eight characters. The hex escape ends at P, which is no hex
  // digit; a name starting with A to F would be drawn into it.
  EXPECT_EQ(std::string(out.data().begin(), out.data().end()), std::string("\x08PrintUpp"));

  CurrentObject = quit;
  // The text is made non-empty so that the check below proves Load cleared it. The new button
  // reaches this figure through CurrentObject.
  SetFigureText(u"QuitD");
  SButton loaded;
  FormReader in(out.data());
  loaded.Load(in);
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(loaded.BitmapName(), "PrintUpp");
  EXPECT_EQ(Shown(), u"") << "the next run shows the bitmap";

  button->ListPropertyNames();
  EXPECT_EQ(PropertyNames(), (std::vector<std::u16string>{u"##1", u"OkU", u"AbortU", u"RetryU", u"HelpU", u"QuitU",
                                                          u"NewU", u"PrintU"}));
}

}  // namespace
