// The trend chart built from a form's SimpleTrend object, offscreen: its design properties, its
// settings saved and loaded, the pixels of pens, steps, a wider plot and the reference line, the Y
// range, the mouse's selection, and the pen editor played by a program of the test's own.
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "unit32/components/runcomponents.h"
#include "unit32/components/simtrend.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/forms/formstream.h"
#include "unit32/project/projectfolder.h"

namespace {

// Colour words keep red in the lowest byte, so this is pure red, while the 0x00FFFF00 used further
// down is blue plus green and shows as cyan.
constexpr uint32_t Red = 0x0000FF;  // the form's pen 1
const QColor Black(0, 0, 0);

// Each test works on one object seen from two sides: `chart` is the widget that draws and takes
// the mouse, `component` holds the settings that the form stores. Both pointers are borrowed from
// the form, so the tests do not delete them.
class Trend : public EngineTest {
protected:
  // The current folder moves into the temporary one first, because the editors' exchange file is
  // read and written in whatever folder is current. A failed ASSERT here keeps the test body from
  // running, so the bodies may use `chart` and `component` without a null check.
  void SetUp() override {
    EngineTest::SetUp();
    previousFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    RegisterRunComponents();
    ApplicationRunning = false;
    unit = &Unit("TRENDFORM");
    ApplicationRunning = true;
    ShowFormByName("TrendForm");
    CurrentForm = unit->form;
    // The lookup waits for these steps: CreateTrend works only in a form's initialising pass, and
    // until it has run the object is no TCustomTrend and the cast below would give null.
    Steps(2);
    HmiObject* object = FindFormComponent(unit->form, "Chart");
    ASSERT_TRUE(object);
    chart = dynamic_cast<TCustomTrend*>(object);
    component = dynamic_cast<SimpleTrend*>(object->RunObject.get());
    ASSERT_TRUE(chart && component);
  }
  // The old folder comes back before the fixture is destroyed, so the process no longer stands in
  // the temporary folder when QTemporaryDir removes it.
  void TearDown() override {
    QDir::setCurrent(previousFolder);
    EngineTest::TearDown();
  }
  // Gives the value alone and drops the name; a test that cares about the name calls GetProperty
  // itself.
  std::string Property(int code) {
    std::string name, value;
    component->GetProperty(code, name, value);
    return value;
  }
  // The plot made exactly `columns` wide.
  void PlotWidth(int columns) {
    // A resize leaves the left and right margins alone, so the plot changes pixel for pixel with
    // the widget: a chart 390 wide with a plot of 340 becomes 250 wide for 200 columns. The chart
    // must be visible, since Qt delivers the resize event at once only then and the layout is
    // computed there.
    chart->resize(chart->width() + columns - chart->PlotWidth(), chart->height());
    ASSERT_EQ(chart->PlotWidth(), columns);
  }
  // grab runs paintEvent directly, so a stale chart is redrawn here without waiting for the event
  // loop.
  QImage Shot() { return chart->grab().toImage(); }
  // `column` counts from the left axis, like a sample's column, while `y` is a row of the whole
  // widget, as ValueToY returns it.
  QColor At(const QImage& shot, int column, int y) { return shot.pixelColor(chart->LeftMargin() + column, y); }

  QTemporaryDir folder;
  QString previousFolder;
  FormUnit* unit = nullptr;
  TCustomTrend* chart = nullptr;
  SimpleTrend* component = nullptr;
};

TEST_F(Trend, TheFormsObjectBecomesAChartWithItsSettingsAndPens) {
  EXPECT_EQ(chart->geometry(), QRect(10, 10, 390, 270));
  EXPECT_EQ(chart->NX, 4);
  EXPECT_EQ(chart->Decimals, 2);
  EXPECT_EQ(chart->RightMargin, 10);
  // A pen has a sample buffer only once SetPenColor has been called for it, so a buffer that is
  // not empty shows that pens 1 and 10 were set up and pen 2 was not.
  EXPECT_FALSE(chart->PenSamples(1).empty()) << "pens in use got their colour on the first run";
  EXPECT_FALSE(chart->PenSamples(10).empty());
  EXPECT_TRUE(chart->PenSamples(2).empty());
  EXPECT_TRUE(FindFormComponent(unit->form, "After")) << "the object after the 87 bytes was read in step";
  EXPECT_EQ(Property(2), "100.00");
}

TEST_F(Trend, DesignPropertiesAreClampedAndStoredInTheChart) {
  // Each row gives a property code, the text entered, the text expected back and the chart field
  // that must hold the same number, so a clamp applied to the component but not passed on to the
  // chart fails too. Text that is no number ends at the lower limit, as "x" does for code 6.
  const struct {
    int code;
    const char* text;
    const char* shown;
    int TCustomTrend::*field;
  } cases[] = {
      {4, "0", "1", &TCustomTrend::NX},        {4, "80", "50", &TCustomTrend::NX},
      {4, "7", "7", &TCustomTrend::NX},        {5, "25", "20", &TCustomTrend::NSubX},
      {6, "x", "1", &TCustomTrend::NY},        {7, "-3", "0", &TCustomTrend::NSubY},
      {9, "1", "2", &TCustomTrend::RightMargin}, {9, "500", "100", &TCustomTrend::RightMargin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.text);
    component->SetProperty(c.code, c.text);
    EXPECT_EQ(Property(c.code), c.shown);
    EXPECT_EQ(std::to_string(chart->*c.field), c.shown);
  }
  // The last row left the right margin at 100, so going to 50 must widen the plot by 50 columns.
  const int plot = chart->PlotWidth();
  component->SetProperty(9, "50");
  EXPECT_EQ(chart->PlotWidth(), plot - 50 + 100) << "the plot width follows the right margin";

  component->SetProperty(8, "True");
  EXPECT_TRUE(chart->Grid);
  component->SetProperty(8, "true");
  EXPECT_FALSE(chart->Grid) << "only \"True\" turns the grid on";
  EXPECT_EQ(Property(8), "False");

  std::string name, value;
  component->GetProperty(10, name, value);
  EXPECT_EQ(name + value, "Pens....");
  // The strings still hold what code 10 left in them, so the empty name must be written by this
  // call. Code 210 is the one that starts the pen editor when it is set.
  component->GetProperty(210, name, value);
  EXPECT_EQ(name, "");
}

// The copy is a bare component with no chart behind it, so what is compared comes from the stream
// alone. The 80 entered for code 4 is already clamped when it is set, which is why 50 is saved and
// read back.
TEST_F(Trend, SettingsSurviveSaveAndLoad) {
  component->SetProperty(1, "-20");
  component->SetProperty(4, "80");
  component->SetProperty(8, "True");
  FormWriter out;
  component->Save(out);
  ASSERT_EQ(out.size(), 87u);
  SimpleTrend copy;
  FormReader in(out.data());
  copy.Load(in);
  // Load must consume exactly the 87 bytes that Save wrote; a byte more or less would shift each
  // object that follows in a form.
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(copy.LRangeY, -20.0);
  EXPECT_EQ(copy.HRangeY, 100.0);
  EXPECT_EQ(copy.NX, 50);
  EXPECT_EQ(copy.Grid, 1);
  // The component's arrays count from 0, so index 9 is pen 10.
  EXPECT_EQ(copy.PensUsed[9], 1);
  EXPECT_EQ(copy.PenColors[9], 0x00FF0000);
  EXPECT_EQ(copy.PrintWords[2], 1883);

  component->HRangeY = 1e300;  // past the largest 6-byte real: saved as that
  FormWriter big;
  component->Save(big);
  FormReader bigIn(big.data());
  copy.Load(bigIn);
  EXPECT_GT(copy.HRangeY, 1.7e38);
  EXPECT_LT(copy.HRangeY, 1.8e38);
}

// The range goes from 0..100 to 100..150, as the new minimum 150 lies above the maximum and the
// old maximum becomes the minimum. A maximum of 50 then gives 50..100, and 20 through the property
// gives 20..50. The bad text is taken as 100, which lies above 20 and so replaces only the
// maximum.
TEST_F(Trend, RangeChangesSwapWhenTheyCross) {
  chart->SetMinimum(150);
  EXPECT_EQ(chart->Minimum(), 100);
  EXPECT_EQ(chart->Maximum(), 150);
  chart->SetMaximum(50);
  EXPECT_EQ(chart->Minimum(), 50);
  EXPECT_EQ(chart->Maximum(), 100);
  component->SetProperty(2, "20");
  EXPECT_EQ(Property(1), "20.00");
  EXPECT_EQ(Property(2), "50.00");
  component->SetProperty(2, "abc");
  EXPECT_EQ(Property(2), "100.00") << "a text that is no number gives 100";
}

// The pen has two samples, 50 at column 40 and 80 at column 43. It should run flat from the axis
// to column 40, stay flat to column 42, and climb only between columns 42 and 43.
TEST_F(Trend, PensDrawFromTheLeftAxisWithSteps) {
  PlotWidth(200);
  const int y50 = chart->ValueToY(50), y80 = chart->ValueToY(80);
  ASSERT_TRUE(chart->SetSample(1, 40, 50));
  ASSERT_TRUE(chart->SetSample(1, 43, 80));
  EXPECT_FALSE(chart->SetSample(2, 10, 50)) << "a pen without colour has no samples";
  // A plot of 200 columns has columns 0 to 199, so 200 is the first one refused.
  EXPECT_FALSE(chart->SetSample(1, 200, 50));
  QImage shot = Shot();
  shot.save(QString(SCREENSHOT_DIR) + "/trend.png");
  EXPECT_EQ(At(shot, 1, y50), QColor(Qt::red)) << "from the left axis at the first sample's height";
  EXPECT_EQ(At(shot, 39, y50), QColor(Qt::red));
  EXPECT_EQ(At(shot, 41, y50), QColor(Qt::red)) << "a step is horizontal first";
  EXPECT_EQ(At(shot, 42, y50), QColor(Qt::red));
  EXPECT_EQ(At(shot, 43, y80), QColor(Qt::red)) << "then a short line to the second sample";
  EXPECT_EQ(At(shot, 42, y80), Black);
  EXPECT_EQ(At(shot, 44, y50), Black) << "nothing after the last sample";
  EXPECT_EQ(At(shot, 20, y50 - 3), Black);

  chart->SetPenColor(1, 0x00FFFF00);  // every drawn sample takes the new colour
  EXPECT_EQ(At(Shot(), 20, y50), QColor(Qt::cyan));
}

// Doubling the width doubles each column: 10 goes to 20 and 199 to 398. The columns between stay
// invalid, since the samples are moved and not interpolated; the line across them comes from the
// drawing.
TEST_F(Trend, AWiderPlotMovesTheSamples) {
  PlotWidth(200);
  chart->SetSample(1, 10, 30);
  chart->SetSample(1, 199, 30);
  PlotWidth(400);
  const auto& samples = chart->PenSamples(1);
  ASSERT_EQ(samples.size(), 400u);
  EXPECT_TRUE(samples[20].Valid);
  EXPECT_EQ(double(samples[20].Value), 30.0);
  EXPECT_TRUE(samples[398].Valid);
  for (int j : {10, 19, 21, 30}) EXPECT_FALSE(samples[size_t(j)].Valid) << j;
  EXPECT_EQ(At(Shot(), 20, chart->ValueToY(30)), QColor(Qt::red));
}

TEST_F(Trend, TheReferenceLineAt12000000ShowsInWhiteWithinTheRange) {
  PlotWidth(200);
  // This column stays valid although the range changes below. Longer Y labels push the left margin
  // to the right, but the plot's right end depends only on the widget's width and the right
  // margin.
  const int end = chart->LeftMargin() + 200 - 1;
  // A row counts only when it is white both at column 100 and at the plot's end, so a stray white
  // pixel is not taken for a reference line.
  auto whiteRows = [&] {
    QImage shot = Shot();
    std::vector<int> rows;
    for (int y = 0; y < shot.height(); ++y)
      if (shot.pixelColor(chart->LeftMargin() + 100, y) == Qt::white && shot.pixelColor(end, y) == Qt::white)
        rows.push_back(y);
    return rows;
  };
  EXPECT_TRUE(whiteRows().empty()) << "0 to 100 holds neither line";
  // With 0 to 20000000 only the line at 12000000 falls inside; its twin at -12000000 appears when
  // the minimum goes below it.
  chart->SetMaximum(20000000);
  EXPECT_EQ(whiteRows(), std::vector<int>{chart->ValueToY(12000000)});
  chart->SetMinimum(-20000000);
  EXPECT_EQ(whiteRows().size(), 2u);
}

TEST_F(Trend, TheGridReplacesTheTicks) {
  PlotWidth(200);
  const int middle = chart->ValueToY(50);
  // A plot of 200 columns in four divisions puts the first one 50 columns from the axis. Without
  // the grid a tick there runs only downwards from the X axis, so the pixel at half height stays
  // black.
  const int x1 = chart->LeftMargin() + 50;  // the first X division of four
  EXPECT_EQ(Shot().pixelColor(x1, middle), Black);
  component->SetGrid(true);
  EXPECT_EQ(Shot().pixelColor(x1, middle), QColor(Qt::green)) << "the published Grid repaints at once";
}

TEST_F(Trend, ADragSelectsAnOrderedRange) {
  PlotWidth(200);
  const int L = chart->LeftMargin();
  // The drag runs from the lower right to the upper left, so both the columns and the values
  // arrive in the wrong order and both must be swapped at the release.
  const QPoint from(L + 150, chart->ValueToY(20)), to(L + 30, chart->ValueToY(70));
  QTest::mousePress(chart, Qt::LeftButton, {}, from);
  QTest::mouseMove(chart, to);
  EXPECT_TRUE(chart->Dragging());
  EXPECT_EQ(chart->MouseColumn, 30);
  auto edgePixels = [&] {  // the rectangle's top edge, dotted
    QImage shot = Shot();
    if (chart->Dragging()) shot.save(QString(SCREENSHOT_DIR) + "/trenddrag.png");
    int lit = 0;
    // The rectangle spans columns 30 to 150, so these 100 pixels lie well inside its top edge,
    // clear of the corners. The line is dotted, hence a minimum count and not all of them.
    for (int x = L + 40; x < L + 140; ++x) lit += shot.pixelColor(x, to.y()) != Black;
    return lit;
  };
  EXPECT_GT(edgePixels(), 20) << "the rectangle's edge inverts the black plot";
  QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
  EXPECT_FALSE(chart->Dragging());
  EXPECT_EQ(chart->SelectionStartColumn, 30);
  EXPECT_EQ(chart->SelectionEndColumn, 150);
  // Exact values can be expected because a selection is rounded to whole numbers. With more than
  // 100 pixels for 100 units, the half pixel lost in ValueToY is less than half a unit.
  EXPECT_EQ(double(chart->SelectionStartValue), 70.0);
  EXPECT_EQ(double(chart->SelectionEndValue), 20.0);
  EXPECT_EQ(edgePixels(), 0) << "the rectangle is gone with the drag";
}

// With a hook, each segment goes to it instead of being drawn: the pen's first point, then every
// segment with its end points and values, then the end of the pen; the chart is current meanwhile.
TEST_F(Trend, TheSegmentHookDrawsInsteadOfThePen) {
  PlotWidth(200);
  ASSERT_TRUE(chart->SetSample(1, 40, 50));
  ASSERT_TRUE(chart->SetSample(1, 43, 80));
  std::vector<TrendSegment> segments;
  std::vector<HmiObject*> current;
  chart->SegmentHook = [&](QPainter& p, const TrendSegment& s) {
    segments.push_back(s);
    current.push_back(CurrentObject);
    if (s.Pen == 1 && !s.EndOfPen) p.fillRect(QRect(s.To, QSize(3, 3)), Qt::yellow);
  };
  HmiObject* before = CurrentObject;
  // Setting the hook does not mark the kept chart as stale, so a repaint has to be asked for
  // before the hook can be relied on to be called.
  chart->Repaint();
  const QImage shot = Shot();
  shot.save(QString(SCREENSHOT_DIR) + "/trendhook.png");
  const int L = chart->LeftMargin(), y50 = chart->ValueToY(50), y80 = chart->ValueToY(80);
  EXPECT_EQ(At(shot, 20, y50), Black) << "the pen's own line is not drawn";
  EXPECT_EQ(At(shot, 40, y50), QColor(Qt::yellow));
  EXPECT_EQ(At(shot, 43, y80), QColor(Qt::yellow));
  EXPECT_EQ(CurrentObject, before);
  for (HmiObject* object : current) EXPECT_EQ(object, chart);

  std::vector<TrendSegment> pen1;
  for (const TrendSegment& s : segments)
    if (s.Pen == 1) pen1.push_back(s);
  // Two samples give two segments and one closing call. The count also shows that the chart was
  // painted once with the hook, as a second paint would add three more entries.
  ASSERT_EQ(pen1.size(), 3u);
  const QPoint origin(L, chart->height() - chart->BottomMargin());
  EXPECT_EQ(pen1[0].Origin, origin);
  EXPECT_TRUE(pen1[0].First);
  // The first segment starts on the axis at the height of the first sample, not at zero.
  EXPECT_EQ(pen1[0].From, QPoint(L, y50));
  EXPECT_EQ(pen1[0].To, QPoint(L + 40, y50));
  EXPECT_EQ(double(pen1[1].Previous), 50.0);
  EXPECT_EQ(double(pen1[1].Value), 80.0);
  EXPECT_EQ(pen1[1].Colour, Red);
  EXPECT_FALSE(pen1[1].First || pen1[1].EndOfPen);
  EXPECT_EQ(pen1[1].From, QPoint(L + 40, y50));
  EXPECT_EQ(pen1[1].To, QPoint(L + 43, y80));
  EXPECT_TRUE(pen1[2].EndOfPen);
  for (const TrendSegment& s : segments) EXPECT_NE(s.Pen, 10) << "a pen without samples draws nothing";
}

// The designer drags an inverted outline of the chart; the end moves the chart when asked.
TEST_F(Trend, TheDesignersOutlineMovesOverTheForm) {
  // The outline is drawn over the chart's parent too, so the pictures are taken of the form's
  // client area.
  QWidget* client = unit->form->Client();
  const QRect start = chart->geometry();
  const QImage before = client->grab().toImage();
  chart->MoveOutline(20, 8);
  chart->MoveOutline(10, 4);
  // Moves add up: 20 + 10 across and 8 + 4 down give the offset 30, 12, while the chart itself
  // stays put until the end of the drag.
  EXPECT_EQ(chart->Drag().Bounds(), start.translated(30, 12));
  EXPECT_EQ(chart->geometry(), start);
  const QImage during = client->grab().toImage();
  const QPoint edge(start.center().x(), start.top() + 12);  // the outline's top, over the chart
  const QColor under = before.pixelColor(edge);
  EXPECT_EQ(during.pixelColor(edge), QColor(255 - under.red(), 255 - under.green(), 255 - under.blue()));
  const QPoint old(start.center().x(), start.top() + 8);
  EXPECT_EQ(during.pixelColor(old), before.pixelColor(old)) << "the previous outline is gone";
  chart->EndMoveOutline(false);
  EXPECT_EQ(chart->geometry(), start);
  EXPECT_EQ(client->grab().toImage().pixelColor(edge), under) << "the outline is gone";
  // A new drag starts from the chart's own place; if the cancelled 30, 12 were kept, the final
  // position would be off by it.
  chart->MoveOutline(-4, 6);
  chart->EndMoveOutline(true);
  EXPECT_EQ(chart->geometry(), start.translated(-4, 6));
  EXPECT_FALSE(chart->Drag().Active());
}

TEST_F(Trend, EveryChartIsListedUntilDestroyed) {
  EXPECT_EQ(TrendList(), std::vector<TCustomTrend*>{chart});
  // CreateTrend replaces the current object, so another one is selected first and the fixture's
  // chart stays in place.
  ASSERT_TRUE(SelectFormObject("After"));
  EXPECT_EQ(CreateTrend(2, 2, 0, 0, 0, 10), nullptr) << "only in the first pass";
  FirstPassFlag = true;
  TCustomTrend* second = CreateTrend(2, 2, 0, 0, 0, 10);
  FirstPassFlag = false;
  ASSERT_TRUE(second);
  EXPECT_EQ(TrendList(), (std::vector<TCustomTrend*>{chart, second}));
  delete second;
  EXPECT_EQ(TrendList(), std::vector<TCustomTrend*>{chart});
}

// While forms are designed the mouse selects nothing and draws no rectangle.
TEST_F(Trend, TheMouseSelectsNothingInDesignMode) {
  PlotWidth(200);
  const int L = chart->LeftMargin();
  const QPoint from(L + 150, chart->ValueToY(20)), to(L + 30, chart->ValueToY(70));
  const QImage before = Shot();
  // The flag covers the press, the move and the release, because each handler tests it for itself.
  // No ASSERT stands before it is cleared, so it cannot stay on for the next test.
  DesignMode = true;
  QTest::mousePress(chart, Qt::LeftButton, {}, from);
  QTest::mouseMove(chart, to);
  const QImage during = Shot();
  QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
  DesignMode = false;
  EXPECT_FALSE(chart->Dragging());
  EXPECT_EQ(during, before) << "no rectangle";
  EXPECT_FALSE(chart->MouseMoved);
  EXPECT_EQ(chart->SelectionStartColumn, 0);
  EXPECT_EQ(chart->SelectionEndColumn, 0);
}

// One program plays both editors: copied under two names, it tells pens from print settings by the
// size of the exchange file, 52 or 14 bytes.
TEST_F(Trend, ThePenEditorChangesColoursThroughTheExchangeFile) {
  const std::string saved = ProgramFolder;
  ProgramFolder = folder.path().toStdString();
  component->SetProperty(210, "");  // no editor installed: nothing changes
  EXPECT_EQ(component->PensUsed[2], 0);

  ASSERT_TRUE(QDir(folder.path()).mkpath("Tovrin32"));
  ASSERT_TRUE(QFile::copy(TRANS_EDITOR, folder.filePath("Tovrin32/ColPens")));
  ASSERT_TRUE(QFile::copy(TRANS_EDITOR, folder.filePath("Tovrin32/VudorIVO")));
  component->SetProperty(210, "");
  // In the 52 bytes the used flags come first and the ten colours start at offset 12. The editor
  // writes a colour at 12 for pen 1, and for pen 3 the flag at 2 and a colour at 12 + 8 = 20.
  EXPECT_EQ(component->PenColors[0], 0x00FFFF00);
  EXPECT_EQ(component->PensUsed[2], 1);
  EXPECT_EQ(component->PenColors[2], 0x0000FFFF);
  EXPECT_EQ(component->PensUsed[9], 1);
  EXPECT_EQ(component->PenColors[9], 0x00FF0000) << "untouched pens keep theirs";

  component->SetProperty(211, "");
  EXPECT_EQ(component->PrintFlag, 0);
  // Each word comes back one higher, so 235 and 8 were sent.
  EXPECT_EQ(component->PrintWords[0], 236);
  EXPECT_EQ(component->PrintWords[5], 9);

  QFile script(folder.filePath("Tovrin32/ColPens"));  // an editor that leaves a short file changes nothing
  ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
  script.write("#!/bin/sh\necho short > Trans\n");
  script.close();
  script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  // The 5 is a marker that neither editor writes, so finding it afterwards shows that the short
  // result was not taken over.
  component->PenColors[0] = 5;
  component->SetProperty(210, "");
  EXPECT_EQ(component->PenColors[0], 5);
  ProgramFolder = saved;
}

}  // namespace
