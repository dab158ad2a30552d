// What a person sees: the sample form shown offscreen, grabbed and saved under its caption bar.
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include "harness.h"
#include "unit32/controls/tvedit.h"
#include "unit32/figures/fextension.h"

namespace {

// The window's caption bar as the style draws it, above the grabbed client area.
QImage WithCaptionBar(QWidget* window) {
  QPixmap client = window->grab();
  QStyleOptionTitleBar bar;
  bar.initFrom(window);
  bar.text = window->windowTitle();
  bar.titleBarFlags = window->windowFlags();
  bar.titleBarState = Qt::WindowActive;
  bar.state |= QStyle::State_Active;
  bar.subControls = QStyle::SC_All;
  int height = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, window);
  bar.rect = QRect(0, 0, client.width(), height);
  QImage image(client.width(), height + client.height(), QImage::Format_RGB32);
  QPainter p(&image);
  window->style()->drawComplexControl(QStyle::CC_TitleBar, &bar, &p, window);
  p.drawPixmap(0, height, client);
  return image;
}

using Screenshot = EngineTest;

TEST_F(Screenshot, SampleFormLooksAsItsDescriptionSays) {
  FormUnit& unit = Unit("SAMPLE");
  HmiForm* form = unit.form;
  form->show();
  QApplication::processEvents();

  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Réglages de la liaison"));
  auto* title = dynamic_cast<FExtension*>(FindFormComponent(form, "Title"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->ShownText, u"Liaison série");
  EXPECT_TRUE(title->font().bold());
  auto* port = dynamic_cast<TVEdit*>(FindFormComponent(form, "Edit1"));
  auto* speed = dynamic_cast<TVEdit*>(FindFormComponent(form, "Edit2"));
  auto* password = dynamic_cast<TVEdit*>(FindFormComponent(form, "Edit3"));
  ASSERT_TRUE(port && speed && password);
  EXPECT_EQ(port->text(), "/dev/ttyS0");
  EXPECT_TRUE(speed->alignment() & Qt::AlignRight);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(password->text(), "secret");

  QImage shot = WithCaptionBar(form);
  const QString path = QString(SCREENSHOT_DIR) + "/sample_form.png";
  ASSERT_TRUE(shot.save(path));

  QImage client = form->grab().toImage();
  EXPECT_EQ(client.size(), QSize(320, 230));
  EXPECT_EQ(client.pixelColor(4, 200), QColor(0xC0, 0xC0, 0xC0));      // the form colour
  EXPECT_EQ(client.pixelColor(200, 55), QColor(Qt::white));           // inside an edit field
  EXPECT_EQ(client.pixelColor(160, 157), QColor(0x80, 0x80, 0x80));    // the separator
  EXPECT_EQ(client.pixelColor(150, 176), QColor(Qt::white));           // a button's raised edges
  EXPECT_EQ(client.pixelColor(120, 190), QColor(Qt::white));
  EXPECT_EQ(client.pixelColor(202, 190), QColor(0x80, 0x80, 0x80));    // and its shadow
  EXPECT_EQ(client.pixelColor(150, 204), QColor(0x80, 0x80, 0x80));
  // Every text shows dark pixels where it stands.
  auto hasInk = [&](QRect r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (client.pixelColor(x, y).lightness() < 80) return true;
    return false;
  };
  EXPECT_TRUE(hasInk(QRect(16, 12, 120, 18)));    // title
  EXPECT_TRUE(hasInk(QRect(140, 180, 40, 20)));   // "OK"
  EXPECT_TRUE(hasInk(QRect(125, 48, 60, 14)));    // "/dev/ttyS0"
}

}  // namespace
