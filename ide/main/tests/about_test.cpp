// The about box: the splash at start-up, painted while the other forms load, and every later showing
// close 2000 ms of the engine clock after their first pass; Custom.bmp in the start folder replaces the
// standard look.
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWindow>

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

// A window system that exposes each window some moments after the program showed it, as an X server
// does once the window manager has framed and mapped it: the first exposure is held back 100 ms.
class LateExposure : public QObject {
 public:
  LateExposure() { qApp->installEventFilter(this); }
  ~LateExposure() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Expose || !watched->isWindowType() || held_.contains(watched)) return false;
    held_.insert(watched);
    QTimer::singleShot(100, this, [window = QPointer<QWindow>(static_cast<QWindow*>(watched))] {
      if (!window || !window->isVisible()) return;
      QExposeEvent exposure{QRegion(QRect(QPoint(), window->size()))};
      QCoreApplication::sendEvent(window, &exposure);
    });
    return true;
  }

 private:
  QSet<QObject*> held_;
};

// The splash shows while the other forms load, before the application loop runs: it is on the screen as
// painted when its unit's start-up ends, and it closes at the loop's first pass when its two seconds
// passed while the other forms loaded.
TEST_F(About, SplashIsPaintedWhileTheOtherFormsLoad) {
  ASSERT_TRUE(InitMainForm());
  {
    LateExposure windowManager;
    ASSERT_TRUE(InitAboutForm());
  }
  ASSERT_TRUE(AboutForm()->isVisible());
  const QImage onScreen = QGuiApplication::primaryScreen()->grabWindow(AboutForm()->winId()).toImage();
  EXPECT_EQ(onScreen.convertToFormat(QImage::Format_RGB32), AboutForm()->grab().toImage().convertToFormat(QImage::Format_RGB32))
      << "what the screen shows of the splash is its painted picture";

  clock.now += 2500;  // the other forms loading
  MainForm()->show();
  ApplicationRunning = true;
  Steps(1);
  EXPECT_FALSE(AboutForm()->isVisible()) << "two seconds after its showing";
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
