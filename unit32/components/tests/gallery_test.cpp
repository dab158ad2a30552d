// Every component class on one form: each control stands in place of its host, the form shows them,
// and what each component saves is what it loaded.
#include <QHeaderView>

#include "componentgallery.h"
#include "unit32/components/coolbar.h"
#include "unit32/components/animate.h"
#include "unit32/components/richedit.h"
#include "unit32/components/listview.h"
#include "unit32/components/splitter.h"
#include "unit32/components/sprogressb.h"
#include "unit32/components/strackbar.h"
#include "unit32/components/supdown.h"
#include "unit32/controls/tunicoderadiobutton.h"
#include "unit32/controls/tvedit.h"
#include "unit32/figures/fbase.h"
#include "unit32/forms/formdescription.h"

namespace {

using Gallery = ComponentGallery;

TEST_F(Gallery, EachControlStandsInPlaceOfItsHost) {
  // A row pairs an object's name with a test for the class it must have now. An all-zero rectangle
  // means that the position is not checked.
  const struct {
    const char* name;
    std::function<bool(HmiObject*)> isControl;
    QRect bounds;
  } cases[] = {
      {"Report", [](HmiObject* o) { return dynamic_cast<ListViewControl*>(o); }, {10, 10, 240, 100}},
      {"Plain", [](HmiObject* o) { return dynamic_cast<ListViewControl*>(o); }, {260, 10, 100, 100}},
      {"Progress", [](HmiObject* o) { return dynamic_cast<MProgressB*>(o); }, {130, 210, 200, 20}},
      {"Choice", [](HmiObject* o) { return dynamic_cast<TUnicodeRadioButton*>(o); }, {340, 210, 100, 20}},
      {"Slider", [](HmiObject* o) { return dynamic_cast<MTrackBar*>(o); }, {10, 250, 200, 40}},
      {"Column", [](HmiObject* o) { return dynamic_cast<MTrackBar*>(o); }, {220, 250, 30, 100}},  // turned upright
      {"Tools", [](HmiObject* o) { return dynamic_cast<CoolBarControl*>(o); }, {0, 0, 0, 0}},
      {"Divider", [](HmiObject* o) { return dynamic_cast<SplitterControl*>(o); }, {80, 0, 6, 80}},
      {"Stepper", [](HmiObject* o) { return dynamic_cast<UpDownControl*>(o); }, {0, 0, 0, 0}},
      {"Spinner", [](HmiObject* o) { return dynamic_cast<TSAnimate*>(o); }, {0, 0, 0, 0}},
      {"Notes", [](HmiObject* o) { return dynamic_cast<TSRichEdit*>(o); }, {0, 0, 0, 0}},
      // The components that keep their host.
      {"Go", [](HmiObject* o) { return dynamic_cast<FBase*>(o) && o->Kind == KindButton; }, {370, 10, 100, 40}},
      {"Status", [](HmiObject* o) { return dynamic_cast<FBase*>(o) && o->Kind == KindShade; }, {0, 396, 640, 24}},
      {"Hook", [](HmiObject* o) { return dynamic_cast<FBase*>(o); }, {110, 210, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HmiObject* o = Object(c.name);
    ASSERT_TRUE(o);
    EXPECT_TRUE(c.isControl(o));
    EXPECT_TRUE(o->RunObject) << "the component moves with the attributes";
    EXPECT_TRUE(o->Widget()->isVisible());
    if (!c.bounds.isNull()) {
      EXPECT_EQ(o->Widget()->geometry(), c.bounds);
    }
    // Searches the whole form for widgets by upper-case name. A host left behind its control would
    // make it two.
    EXPECT_EQ(gallery->form->findChildren<QWidget*>(QString::fromStdString(c.name).toUpper()).size(), 1)
        << "the host is gone";
  }
  EXPECT_TRUE(Object("Opt3")) << "the objects after every component's data were read in step";

  auto* report = dynamic_cast<ListViewControl*>(Object("Report"));
  EXPECT_FALSE(report->isHeaderHidden());
  EXPECT_EQ(report->headerItem()->text(2), "Unit");
  EXPECT_EQ(report->columnWidth(0), 80);
  EXPECT_EQ(report->columnWidth(2), 40);
  EXPECT_TRUE(dynamic_cast<ListViewControl*>(Object("Plain"))->isHeaderHidden());
  EXPECT_EQ(dynamic_cast<ListViewControl*>(Object("Plain"))->topLevelItemCount(), 3);
}

TEST_F(Gallery, ReplacedHostsKeepTheirRadioChain) {
  HmiObject* report = Object("Report");
  HmiObject* filter = Object("Filter");
  ASSERT_TRUE(dynamic_cast<ListViewControl*>(report));
  // Both directions are checked: the control must take over the host's link to its neighbour, and
  // the neighbour must point to the control, not to the removed host.
  EXPECT_EQ(report->GroupNext, filter);
  EXPECT_EQ(filter->GroupPrevious, report);
}

TEST_F(Gallery, ScreenshotShowsTheControls) {
  QImage shot = gallery->form->Client()->grab().toImage();
  // The picture is kept for looking at; whether it could be saved is not tested.
  shot.save(QString(SCREENSHOT_DIR) + "/componentgallery.png");

  // The report header: its first section caption on the header's face, not the list's white.
  auto* report = dynamic_cast<ListViewControl*>(Object("Report"));
  // The header's centre is mapped to the client area, because that is what the screenshot covers.
  QPoint header = report->mapTo(gallery->form->Client(), report->header()->geometry().center());
  EXPECT_NE(shot.pixelColor(header), QColor(Qt::white));

  // Tick marks of "Down" on the top side of the slider, of "Up" on the right side of the upright one:
  // pixels other than the background in the outer quarters, on the half away from the handle (which
  // stands at the minimum).
  auto marks = [](QWidget* w, QRect area) {
    QImage image = w->grab().toImage();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) != QColor(0xC0, 0xC0, 0xC0);
    return n;
  };
  QWidget* slider = Widget("Slider");
  int w = slider->width(), h = slider->height();
  // For the slider of 200 x 40 this is the right half of the top ten rows; the next check takes
  // the same half of the bottom ten, which must be bare.
  EXPECT_GT(marks(slider, QRect(w / 2, 0, w / 2, h / 4)), 0);
  EXPECT_EQ(marks(slider, QRect(w / 2, h - h / 4, w / 2, h / 4)), 0);
  QWidget* column = Widget("Column");
  w = column->width(), h = column->height();
  // The upright one is 30 x 100, so a quarter is 7 pixels: columns 23 to 29, upper half.
  EXPECT_GT(marks(column, QRect(w - w / 4, 0, w / 4, h / 2)), 0);
  EXPECT_EQ(marks(column, QRect(0, 0, w / 4, h / 2)), 0);
}

TEST_F(Gallery, SaveWritesWhatWasLoaded) {
  QFile resource(":/forms/COMPONENTGALLERY");
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  QByteArray bytes = resource.readAll();
  // Parses the form a second time, apart from the live one, so the expected bytes do not depend on
  // what the components made of their data.
  FormDescription description =
      ParseFormDescription({reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())});
  int compared = 0;
  for (const FormObject& object : description.objects) {
    // Objects without a component have no such data to compare.
    if (!object.component) continue;
    SCOPED_TRACE(object.record.name);
    FormWriter expected;
    WriteComponentData(expected, *object.component);
    HmiObject* live = Object(object.record.name);
    ASSERT_TRUE(live && live->RunObject);
    FormWriter saved;
    live->RunObject->Save(saved);
    // Compared as raw bytes, so a field written in another order or length fails too.
    EXPECT_EQ(saved.data(), expected.data());
    ++compared;
  }
  // Keeps the test from passing with nothing compared; the number has to change when the form
  // gains or loses a component.
  EXPECT_EQ(compared, 18);
}

TEST_F(Gallery, RunTimeListOperationsReachTheListView) {
  // The item functions take no object and work on the current one, so it has to be selected first.
  Select("Report");
  EXPECT_EQ(AddObjectItem(u"one"), -1);
  EXPECT_EQ(AddObjectItem(u"two"), -1);
  EXPECT_EQ(GetObjectItemCount(), 2);
  EXPECT_EQ(GetObjectItemText(1), u"one");  // report style: row 1 is the first item
  EXPECT_EQ(GetObjectItemText(0), u"");
  EXPECT_EQ(GetObjectItemIndex(), -1);
  // Row 2 is the second item, "two". A row below 0 is ignored and the selection stays, while row
  // 0, the header, clears it.
  SetObjectItemIndex(2);
  EXPECT_EQ(GetObjectItemIndex(), 2);
  SetObjectItemIndex(-1);  // below row 0, the header
  EXPECT_EQ(GetObjectItemIndex(), 2);
  SetObjectItemIndex(0);
  EXPECT_EQ(GetObjectItemIndex(), -1);
  // False although row 1 holds "one" at this point: the search does not find items of a report.
  EXPECT_FALSE(ObjectHasItem(u"one"));
  // The rows below move up, so "two" is in row 1 afterwards.
  EXPECT_EQ(DeleteObjectItem(1), 0);
  EXPECT_EQ(GetObjectItemCount(), 1);
  EXPECT_EQ(GetObjectItemText(1), u"two");

  // The current object is also a Qt tree widget; the cast reaches that side of it to read the edit
  // triggers.
  auto* view = dynamic_cast<QTreeWidget*>(CurrentObject);
  SetObjectReadOnly(true);
  EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
  SetObjectReadOnly(false);
  EXPECT_NE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
  ClearObjectItems();
  EXPECT_EQ(GetObjectItemCount(), 0);

  Select("Plain");  // list style counts rows from 0
  EXPECT_EQ(GetObjectItemText(0), u"beta");
  // In the report row 0 cleared the selection; here it is the first item and gets selected.
  SetObjectItemIndex(0);
  EXPECT_EQ(GetObjectItemIndex(), 0);
}

}  // namespace
