// Painting of a small chart on the offscreen platform: the picture a person would see, saved as a PNG
// beside the test, and the colours the chart is drawn in.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "editors/grafcet/view/grafcetview.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/figures/fbase.h"

namespace {

using grafcet::Cellule;

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST(GrafcetView, PaintsASmallChart) {
  GrafcetView view;
  view.resize(640, 260);
  TCadreGraf& g = view.Grid();
  g.NewGrafcet();
  auto put = [&](int row, int column, uint8_t kind, const std::string& text) {
    Cellule* c = g.CellAt(row, column);
    ASSERT_TRUE(g.PlaceCell(kind, c, false));
    if (!text.empty()) c->Text = text;
  };
  put(0, 0, gkInitialStep, "Lamp:=True;");
  put(1, 0, gkTransition, "Button");
  put(2, 0, gkAndDivergence, "");
  put(3, 0, gkStep, "Motor:=True;");
  put(3, 1, gkStep, "Fan:=True;");
  put(4, 0, gkAndConvergence, "");
  put(5, 0, gkTransition, "Not Button");
  put(6, 0, gkJump, "");
  put(0, 3, gkComment, "");
  g.SetCurrent(g.CellAt(1, 0));
  g.ScrollTo(0, 0);
  view.show();
  QImage image = view.grab().toImage();
  ASSERT_TRUE(image.save(QString(GRAFCET_SHOTS) + "/grafcet_view.png"));

  // Cells of 120 x 30 from (8, 8) at zoom 2, scrolled by one pixel; h = 30, c = 15.
  auto x = [&](int column, int dx) { return 8 + column * 120 + dx - g.ScrollX; };
  auto y = [&](int row, int dy) { return 8 + row * 30 + dy - g.ScrollY; };
  EXPECT_EQ(At(image, x(0, 6), y(0, 6)), QColor(0xC0, 0xC0, 0xC0));   // inside the inner square of the initial step
  EXPECT_EQ(At(image, x(0, 15), y(1, 15)), QColor(0, 0, 255));        // the current cell's marker
  EXPECT_EQ(At(image, x(0, 15), y(1, 2)), QColor(Qt::black));          // the flow line through the transition
  EXPECT_EQ(At(image, x(1, 5), y(3, 25)), QColor(0xC0, 0xC0, 0xC0));  // the step of the second branch
  EXPECT_EQ(At(image, x(0, 60), y(2, 15 - 3)), QColor(Qt::black));     // upper line of the AND bar
  EXPECT_EQ(At(image, x(0, 60), y(2, 15)), QColor(Qt::white));
  // Online, an active step is orange.
  g.Online = true;
  g.CellAt(3, 0)->LiveActive = true;
  image = view.grab().toImage();
  EXPECT_EQ(At(image, x(0, 5), y(3, 25)), QColor(255, 128, 0));
  EXPECT_GE(g.FirstVisible, 0);
  // Zoomed in, the same chart at twice the size.
  g.ZoomIn();
  image = view.grab().toImage();
  ASSERT_TRUE(image.save(QString(GRAFCET_SHOTS) + "/grafcet_view_zoom3.png"));
  EXPECT_EQ(At(image, 16 + 10 - g.ScrollX, 16 + 3 * 60 + 50 - g.ScrollY), QColor(255, 128, 0));
}

TEST(GrafcetView, ScrollBarsFollowTheGrid) {
  GrafcetView view;
  view.resize(300, 200);
  view.show();
  TCadreGraf& g = view.Grid();
  g.NewGrafcet();
  while (g.RowCount < 40) g.AddRow(false);
  ASSERT_GT(g.RangeY, 0);
  auto* vertical = view.findChildren<QScrollBar*>()[1];
  ASSERT_EQ(vertical->orientation(), Qt::Vertical);
  EXPECT_EQ(vertical->maximum(), g.RangeY);
  vertical->setValue(100);
  EXPECT_EQ(g.ScrollY, 100);
  g.SetCurrent(g.CellAt(39, 0));
  g.BringIntoView(g.Current);
  EXPECT_EQ(vertical->value(), g.RangeY);  // the last row in view
  EXPECT_GE(g.Current->Top + g.Current->Height, g.ScrollY);
  EXPECT_LE(g.Current->Top, g.ScrollY + g.ClientH);
}

TEST(GrafcetView, TakesThePlaceOfItsFormsPlaceholder) {
  HmiForm form;
  auto* placeholder = new FBase(form.Client());
  placeholder->SetName("Grille1");
  placeholder->setGeometry(10, 20, 300, 200);
  placeholder->BackColor = 0xF0FFF0;
  CurrentForm = &form;
  CurrentObject = placeholder;
  GrafcetView* view = CreateGrafcetGrid();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(CurrentObject, view);
  EXPECT_EQ(view->Name(), "GRILLE1");
  EXPECT_EQ(view->Grid().ObjectName, "GRILLE1");
  EXPECT_EQ(view->parentWidget(), form.Client());
  EXPECT_EQ(view->geometry(), QRect(10, 20, 300, 200));
  EXPECT_EQ(view->BackColor, 0xF0FFF0u);
  EXPECT_EQ(form.Client()->findChild<QWidget*>("TMP"), nullptr);  // the renamed placeholder is gone
  view->Grid().NewGrafcet();
  QImage image = view->grab().toImage();
  EXPECT_EQ(view->Grid().ClientW, 300 - view->ScrollThumbSize());  // the scroll bars take their room
  EXPECT_EQ(image.pixelColor(view->Grid().ClientW - 1, 150), QColor(0xF0, 0xFF, 0xF0));
  CurrentObject = nullptr;
  EXPECT_EQ(CreateGrafcetGrid(), nullptr);
  CurrentForm = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
