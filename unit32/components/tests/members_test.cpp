// The other members: splitter, progress bar, up-down, radio button, track bar, status grip, cool bar
// and cyclic hook.
#include "componentgallery.h"
#include "unit32/components/coolbar.h"
#include "unit32/components/radiob.h"
#include "unit32/components/scyclique.h"
#include "unit32/components/splitter.h"
#include "unit32/components/sprogressb.h"
#include "unit32/components/statusb.h"
#include "unit32/components/strackbar.h"
#include "unit32/components/supdown.h"
#include "unit32/controls/tunicoderadiobutton.h"
#include "unit32/controls/tvcheckbox.h"
#include "unit32/controls/tvedit.h"

namespace {

using Members = ComponentGallery;

// Joins name and value, as in "Min=10", so that one comparison checks both.
std::string Property(Component* c, int index) {
  std::string name, value;
  c->GetProperty(index, name, value);
  return name + "=" + value;
}

TEST_F(Members, SplitterMinimumAndDrag) {
  Splitter* splitter = Run<Splitter>("Divider");
  const struct {
    const char* text;
    int32_t stored;
  } cases[] = {{"45", 45}, {"0", 30}, {"-5", 30}, {"40", 40}};
  for (const auto& c : cases) {
    splitter->SetProperty(1, c.text);
    EXPECT_EQ(splitter->MinSplit, c.stored) << c.text;
    EXPECT_EQ(splitter->Control()->MinSize, c.stored) << c.text;
  }
  splitter->SetProperty(2, "3D");
  EXPECT_EQ(Property(splitter, 2), "Aspect=3D");
  EXPECT_NE(splitter->Control()->frameStyle(), QFrame::NoFrame);

  // Docked left against the left pane, which keeps at least the minimum.
  SplitterControl* bar = splitter->Control();
  QWidget* pane = Widget("LeftPane");
  EXPECT_EQ(bar->Align, 3) << "a splitter without alignment docks left";
  ASSERT_EQ(bar->Neighbour(), Object("LeftPane"));
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 10));
  // The event is built by hand to carry the left button as held during the move. The button that
  // caused the event is NoButton, as in a real drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(32, 10), bar->mapToGlobal(QPointF(32, 10)), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(bar, &move);
  EXPECT_EQ(pane->width(), 110);
  EXPECT_EQ(bar->x(), 110);
  // Built only after the first move was handled, because mapToGlobal uses the bar's present
  // position. The grip point was x = 2, so -68 means 70 pixels to the left: 110 - 70 = 40, just
  // the minimum.
  QMouseEvent back(QEvent::MouseMove, QPointF(-68, 10), bar->mapToGlobal(QPointF(-68, 10)), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(bar, &back);
  EXPECT_EQ(pane->width(), 40);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(-68, 10));
}

TEST_F(Members, ProgressBarLimitsStayInOrder) {
  SProgressB* bar = Run<SProgressB>("Progress");
  Select("Progress");
  // A limit that would cross the other one is refused, not clamped: 5 lies under the minimum 10,
  // so the maximum stays 250. The same holds below for a minimum of 300 against 250, and of 500
  // against 120.
  bar->SetProperty(1, "5");  // under the minimum 10
  EXPECT_EQ(Property(bar, 1), "Max=250");
  EXPECT_EQ(bar->Control()->maximum(), 250);
  bar->SetProperty(2, "300");  // above the maximum
  EXPECT_EQ(Property(bar, 2), "Min=10");
  bar->SetProperty(1, "120");
  EXPECT_EQ(bar->Max(), 120);
  // A step of zero is refused as well and the earlier 7 stays.
  bar->SetProperty(3, "0");
  EXPECT_EQ(Property(bar, 3), "Step=7");
  bar->SetMin(500);
  EXPECT_EQ(bar->Min(), 10);
  bar->SetPosition(60);
  EXPECT_EQ(bar->Position(), 60);
  bar->Rebuild();
  // After a rebuild the bar stands full, at the maximum of 120 set above, and no longer at 60.
  EXPECT_EQ(bar->Position(), 120);
  EXPECT_FALSE(bar->Control()->isEnabled());
}

TEST_F(Members, GroupedUpDownFillsItsEditWithTheMinimum) {
  SUpDown* updown = Run<SUpDown>("Stepper");
  auto* edit = dynamic_cast<TVEdit*>(Object("Count"));
  ASSERT_TRUE(updown->Control());
  EXPECT_TRUE(updown->Associated);
  EXPECT_EQ(updown->Control()->Associated(), Object("Count"));
  EXPECT_EQ(edit->text(), "5");
  // The buttons stand at the right end of the field's former bounds.
  EXPECT_EQ(updown->Control()->geometry().right(), 69);
  // The buttons take the last 20 pixels of the field's old width: they cover 50 to 69, and the
  // field now ends at 49.
  EXPECT_EQ(edit->geometry().right(), 69 - 20);

  // One step adds the increment of 5 to the minimum 5.
  updown->Control()->Step(1);
  EXPECT_EQ(edit->text(), "10");
  Select("Stepper");
  // A position out of range is clamped, 99 to the maximum 50, whereas the minimum of 60 below is
  // refused and stays 5.
  updown->SetPosition(99);
  EXPECT_EQ(updown->Position(), 50);
  EXPECT_EQ(edit->text(), "50");
  updown->SetProperty(3, "60");  // not below the maximum
  EXPECT_EQ(Property(updown, 3), "Min=5");
  // A negative increment is replaced by 1, not refused like the minimum above.
  updown->SetProperty(5, "-3");
  EXPECT_EQ(updown->Control()->Increment, 1);

  // Changing the number alone is not enough for the test: Activate has to run before the
  // association is checked again.
  updown->Control()->GroupNumber = 0;  // out of its chain: the association goes
  updown->Activate();
  EXPECT_FALSE(updown->Associated);
  EXPECT_EQ(updown->Control()->Associated(), nullptr);
}

TEST_F(Members, RadioButtonTakesItsHostsStateAndCaption) {
  RadioB* radio = Run<RadioB>("Choice");
  auto* button = dynamic_cast<TUnicodeRadioButton*>(Object("Choice"));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), "Choix");
  EXPECT_FALSE(radio->State());
  Select("Choice");
  radio->SetState(true);
  EXPECT_TRUE(button->isChecked());

  // The plain variant: the toolkit's radio button with an 8-bit caption.
  const struct {
    bool plain;
    const char16_t* caption;
    // The plain button's 8-bit caption turns a character outside its character set into a question
    // mark, as with the omega. The accented letters of the last case are in the set and survive.
    const char16_t* shown;
  } cases[] = {{false, u"Ω ok", u"Ω ok"}, {true, u"Ω ok", u"? ok"}, {true, u"Été", u"Été"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    // This switch is global and decides which button Run builds, so it is set before Run and put
    // back after the loop for the tests that follow.
    RadioBPlainButton = c.plain;
    auto* host = new TVCheckBox(gallery->form->Client());
    host->setText(QString::fromStdU16String(c.caption));
    host->setChecked(true);
    auto component = std::make_unique<RadioB>();
    RadioB* made = component.get();
    // The host takes ownership, so the raw pointer kept in made is what reaches the component
    // afterwards. CurrentObject must name this host before Run, which builds in the place of the
    // current object.
    host->RunObject = std::move(component);
    CurrentObject = host;
    made->Run();
    QRadioButton* control = made->Control();
    ASSERT_TRUE(control);
    EXPECT_EQ(dynamic_cast<PlainRadioButton*>(control) != nullptr, c.plain);
    EXPECT_EQ(control->text().toStdU16String(), c.shown);
    EXPECT_TRUE(control->isChecked());
  }
  RadioBPlainButton = false;
}

TEST_F(Members, TrackBarTakesItsStreamSettings) {
  STrackBar* track = Run<STrackBar>("Slider");
  MTrackBar* slider = track->Control();
  EXPECT_EQ(slider->tickPosition(), QSlider::TicksAbove);
  EXPECT_EQ(slider->tickInterval(), 5);
  EXPECT_EQ(slider->maximum(), 20);
  EXPECT_EQ(slider->SelStart(), 4);
  EXPECT_EQ(slider->SelEnd(), 12);
  EXPECT_EQ(Run<STrackBar>("Column")->Control()->orientation(), Qt::Vertical);
  // Qt uses one value for TicksRight and TicksBelow, and another for TicksLeft and TicksAbove; the
  // orientation decides which side is meant.
  EXPECT_EQ(Run<STrackBar>("Column")->Control()->tickPosition(), QSlider::TicksRight);

  Select("Slider");
  track->SetPosition(7);
  EXPECT_EQ(track->LastPosition, 7);
  EXPECT_EQ(track->Position(), 7);
  track->SetMax(-1);  // not above the minimum
  EXPECT_EQ(track->Max(), 20);
  track->SetSelEnd(15);
  EXPECT_EQ(track->SelEnd(), 15);
}

TEST_F(Members, StatusGripDrawsThreeWhiteAndSixGreyDiagonals) {
  QWidget* host = Widget("Status");
  QImage shot = host->grab().toImage();
  const int x = shot.width() - 1, y = shot.height() - 1;
  std::vector<int> white, grey;
  // Diagonal k runs from (x, y - k) on the right edge to (x - k, y) on the bottom edge. For k = 3
  // the pixels compared are (x - 1, y - 2) and (x - 2, y - 1). The two ends belong to the light
  // grey edge lines checked further down. For k = 1 nothing lies between the ends, so it is left
  // out.
  for (int k = 1; k <= 14; ++k) {
    // Every pixel of the diagonal k, from the right edge to the bottom edge (ends left out).
    QColor first = shot.pixelColor(x - 1, y - k + 1);
    bool whole = true;
    for (int j = 1; j < k; ++j) whole = whole && shot.pixelColor(x - j, y - k + j) == first;
    if (!whole || k == 1) continue;
    if (first == Qt::white) white.push_back(k);
    if (first == QColor(0x80, 0x80, 0x80)) grey.push_back(k);
  }
  // The pattern repeats every four diagonals: two grey, one white, one in neither colour.
  EXPECT_EQ(white, (std::vector<int>{5, 9, 13}));
  EXPECT_EQ(grey, (std::vector<int>{3, 4, 7, 8, 11, 12}));
  for (int k = 0; k <= 12; ++k) {
    EXPECT_EQ(shot.pixelColor(x, y - k), QColor(0xC0, 0xC0, 0xC0)) << k;
    EXPECT_EQ(shot.pixelColor(x - k, y), QColor(0xC0, 0xC0, 0xC0)) << k;
  }

  // Rebuilt, the grip docks at the bottom of its parent.
  host->setGeometry(10, 10, 50, 24);
  Select("Status");
  Run<StatusB>("Status")->Rebuild();
  EXPECT_EQ(host->geometry(), QRect(0, host->parentWidget()->height() - 24, host->parentWidget()->width(), 24));
  EXPECT_EQ(Object("Status")->Align, 2);
}

TEST_F(Members, CoolBarDocksAtTheTopAndFitsItsObjects) {
  CoolBar* bar = Run<CoolBar>("Tools");
  CoolBarControl* control = bar->Control();
  EXPECT_EQ(control->Align, 1);
  EXPECT_EQ(control->geometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(control->width(), Widget("Dock")->findChild<QWidget*>("TOOLS")->parentWidget()->width());
  EXPECT_EQ(Widget("Tool")->parentWidget(), control);
  EXPECT_EQ(Widget("Tool")->geometry(), QRect(5, 5, 55, 20));
  // The tool ends at 5 + 20 = 25, and the bar adds 2 below it.
  EXPECT_EQ(control->height(), 25 + 2) << "auto size";
  EXPECT_TRUE(bar->ChildrenPlaced);
  bar->SetProperty(1, "False");
  EXPECT_EQ(Property(bar, 1), "AutoSize=False");
}

TEST_F(Members, CyclicHookRunsItsProcedureEachCycle) {
  int calls = 0;
  // The procedure counts in a local variable captured by reference. Three steps must give exactly
  // three calls, so assigning it may not trigger one.
  Run<SCyclique>("Hook")->CyclicProcedure = [&] { ++calls; };
  Steps(3);
  EXPECT_EQ(calls, 3);
}

}  // namespace
