// The about box: the splash at start-up and every later showing close after 2000 ms of the engine
// clock, the splash's counted from the application loop's first pass; Custom.bmp in the start folder
// replaces the standard look.
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "ide/main/tests/kalbenchkit.h"

namespace {

using About = KalbenchTest;

void ShowsForTwoSeconds(FakeClock& clock, const std::function<void(int)>& steps) {
  EXPECT_TRUE(AboutForm()->isVisible());
  clock.pause = 1990;
  steps(1);
  EXPECT_TRUE(AboutForm()->isVisible()) << "still there at 2000 ms";
  clock.pause = 20;
  steps(2);
  EXPECT_FALSE(AboutForm()->isVisible()) << "gone after 2000 ms";
}

TEST_F(About, SplashAndAboutBoxCloseThemselves) {
  QTemporaryDir empty;
  Start(empty.path().toStdString());
  ApplicationRunning = true;  // the loop begins
  AboutForm()->grab().save(QString(KALBENCH_SHOTS) + "/pub.png");
  for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Shade1", "Shade2"})
    EXPECT_TRUE(Shown(AboutForm(), name)) << name;
  for (const char* name : {"Bmp1", "Frame1"}) EXPECT_FALSE(Shown(AboutForm(), name)) << name;
  auto steps = [this](int n) { Steps(n); };
  ShowsForTwoSeconds(clock, steps);

  CurrentForm = MainForm();
  ShowFormByName("PUB");  // as the menu's "A Propos"
  Steps(1);
  ShowsForTwoSeconds(clock, steps);
}

// The splash shows while the other forms load, which may take longer than its two seconds: it stays two
// seconds of the loop, on the screen as painted there.
TEST_F(About, SplashStaysTwoSecondsOfTheLoopAfterASlowStart) {
  QTemporaryDir empty;
  Start(empty.path().toStdString());
  clock.now += 2500;  // the other forms loading
  ApplicationRunning = true;
  Steps(2);
  ASSERT_TRUE(AboutForm()->isVisible()) << "the loop's first passes leave the splash";
  const QImage onScreen = QGuiApplication::primaryScreen()->grabWindow(AboutForm()->winId()).toImage();
  EXPECT_EQ(onScreen.convertToFormat(QImage::Format_RGB32), AboutForm()->grab().toImage().convertToFormat(QImage::Format_RGB32))
      << "what the screen shows of the splash is its painted picture";
  clock.pause = 1900;
  Steps(1);
  EXPECT_TRUE(AboutForm()->isVisible());
  clock.pause = 200;
  Steps(2);
  EXPECT_FALSE(AboutForm()->isVisible()) << "gone two seconds into the loop";
}

TEST_F(About, CustomPictureInTheStartFolder) {
  QImage picture(120, 60, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(QString::fromStdString(project + "/Custom.bmp"), "BMP"));
  QTemporaryDir empty;
  Start(empty.path().toStdString());
  for (const char* name : {"Bmp1", "Frame1", "Text3", "Text4"}) EXPECT_TRUE(Shown(AboutForm(), name)) << name;
  for (const char* name : {"Text1", "Text2", "Text5", "Shade1", "Shade2"})
    EXPECT_FALSE(Shown(AboutForm(), name)) << name;
  QImage shot = AboutForm()->Client()->grab().toImage();
  HmiObject* bmp = FindFormComponent(AboutForm(), "Bmp1");
  ASSERT_TRUE(bmp);
  EXPECT_EQ(shot.pixelColor(bmp->Widget() ? bmp->Widget()->geometry().topLeft() + QPoint(5, 5) : QPoint(15, 15)),
            QColor(Qt::darkGreen));
  AboutForm()->grab().save(QString(KALBENCH_SHOTS) + "/pub-custom.png");
}

}  // namespace
