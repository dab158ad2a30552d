// Each component on one form: its control stands in place of its host, the form shows them, and what
// each component saves is what it loaded.
#include <QFile>
#include <QMenu>

#include "toolgallery.h"
#include "tools/shared/dirlist.h"
#include "tools/shared/mpopup.h"
#include "tools/shared/outlineview.h"
#include "tools/shared/pagecontrol.h"
#include "tools/shared/sout.h"
#include "unit32/controls/tvlistbox.h"
#include "unit32/forms/formdescription.h"

namespace {

using Gallery = ToolGallery;

// Pixels of the image inside the rectangle that differ from the colour.
int PixelsOtherThan(const QImage& image, QRect area, QColor colour) {
  // The comparison adds 1 for each differing pixel. QRect's right and bottom are the last pixels
  // inside the rectangle, hence the inclusive bounds.
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) != colour;
  return n;
}

TEST_F(Gallery, ControlsStandInPlaceOfTheirHosts) {
  // The cast proves that the object of that name is now the new control and no longer the plain
  // host.
  auto* tree = dynamic_cast<OutlineView*>(Object("Tree"));
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->geometry(), QRect(10, 10, 160, 160));
  EXPECT_TRUE(tree->isVisible());
  EXPECT_TRUE(tree->isEnabled());
  EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(dynamic_cast<Sout*>(tree->RunObject.get())) << "the component moves with the attributes";

  auto* pages = dynamic_cast<PageControlWidget*>(Object("Pages"));
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->geometry(), QRect(180, 10, 220, 160));
  EXPECT_EQ(pages->BackColor, 0x8000000Fu);
  EXPECT_EQ(pages->ForeColor, 0x00000080u);
  EXPECT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->tabText(2), "Memoires");
  EXPECT_EQ(pages->widget(1)->objectName(), "PAGES_S1");
  EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
  EXPECT_EQ(pages->TabStyle(), 1);
  EXPECT_TRUE(pages->MultiLine());
  EXPECT_TRUE(pages->ScrollOpposite);

  // The new control carries its host's name, so a host left on the form would make this count 2.
  for (const char* name : {"TREE", "PAGES"})
    EXPECT_EQ(gallery->form->findChildren<QWidget*>(name).size(), 1) << name << ": the host is gone";

  auto* folders = dynamic_cast<TVListBox*>(Object("Folders"));
  ASSERT_TRUE(folders) << "the folder list keeps its list box";
  EXPECT_TRUE(folders->OwnerDrawn);
  EXPECT_EQ(folders->Style, 2);
  EXPECT_GT(folders->count(), 0) << "the first cycle listed the current folder";

  EXPECT_TRUE(Object("Menu")) << "the popup menu keeps its host";
  EXPECT_TRUE(FormPopupMenu(gallery->form));
  EXPECT_TRUE(Object("After")) << "the objects after every component's data were read in step";
}

// A control that painted nothing would be one flat colour, so each check asks for more than 20
// pixels that differ from the background.
TEST_F(Gallery, ScreenshotShowsTheControlsAndTheOpenPopup) {
  QImage shot = gallery->form->Client()->grab().toImage();
  shot.save(QString(SCREENSHOT_DIR) + "/toolgallery.png");
  QWidget* tree = Widget("Tree");
  // The area is shrunk by 4 pixels on each side, so that a frame does not count as text.
  EXPECT_GT(PixelsOtherThan(shot, tree->geometry().adjusted(4, 4, -4, -4), Qt::white), 20) << "node texts";
  auto* pages = dynamic_cast<PageControlWidget*>(Object("Pages"));
  // The tab bar's geometry is relative to the page control, so it is moved by the control's
  // position to match the picture. The background colour is then sampled at the tab area's corner.
  QRect tabs = pages->tabBar()->geometry().translated(pages->pos());
  EXPECT_GT(PixelsOtherThan(shot, tabs.adjusted(2, 2, -2, -2), shot.pixelColor(tabs.topLeft())), 20) << "tab captions";
  QWidget* folders = Widget("Folders");
  EXPECT_GT(PixelsOtherThan(shot, folders->geometry().adjusted(4, 4, -4, -4), Qt::white), 20) << "folder names";

  // A right click on the form opens its popup menu.
  QMenu* menu = FormPopupMenu(gallery->form);
  QPoint at(480, 300);
  // The event needs the point twice: in the form's coordinates and on the screen.
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, gallery->form->mapToGlobal(at));
  QApplication::sendEvent(gallery->form, &click);
  // Lets pending events run before the menu's visibility is checked.
  QApplication::processEvents();
  ASSERT_TRUE(menu->isVisible());
  QImage popup = menu->grab().toImage();
  popup.save(QString(SCREENSHOT_DIR) + "/toolgallery-popup.png");
  EXPECT_GT(PixelsOtherThan(popup, popup.rect().adjusted(4, 4, -4, -4), popup.pixelColor(2, 2)), 20);
  menu->hide();
}

// Both sides go through a FormWriter: the expected bytes come from the component data parsed out
// of the resource, the others from the running component's Save. A field that a component drops,
// reorders or changes between loading and saving therefore shows as a difference in the bytes.
TEST_F(Gallery, SaveWritesWhatWasLoaded) {
  QFile resource(":/forms/TOOLGALLERY");
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  QByteArray bytes = resource.readAll();
  FormDescription description =
      ParseFormDescription({reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())});
  std::vector<std::string> compared;
  for (const FormObject& object : description.objects) {
    // Objects without component data have nothing to compare.
    if (!object.component) continue;
    SCOPED_TRACE(object.record.name);
    FormWriter expected;
    WriteComponentData(expected, *object.component);
    HmiObject* live = Object(object.record.name);
    // Fatal on purpose: the component is dereferenced just below.
    ASSERT_TRUE(live && live->RunObject);
    FormWriter saved;
    live->RunObject->Save(saved);
    EXPECT_EQ(saved.data(), expected.data());
    compared.push_back(object.record.name);
  }
  // Guards against an empty pass: if the parser found no components, the loop would compare
  // nothing and still succeed. It also fixes their order in the form.
  EXPECT_EQ(compared, (std::vector<std::string>{"Tree", "Pages", "Menu", "Folders"}));
}

}  // namespace
