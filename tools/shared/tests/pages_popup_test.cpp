// The page control's sheets and properties, and the popup menu built from its item lines.
#include <QMenu>
#include <QPainter>

#include "toolgallery.h"
#include "tools/shared/mpopup.h"
#include "tools/shared/pagecontrol.h"

namespace {

// Drives the page control and the popup menu mostly through the components that the ToolGallery
// form loads, setting properties by index or caption lists and reading the result back from the Qt
// widgets. The popup tests also build popups of their own from item lines, and compare the
// resulting QMenu as one string made by Shape. Chosen items report through the global
// MenuCommandId, which is read after Steps has let the application run.
class PagesTest : public ToolGallery {
protected:
  PageControl* Pages() { return Run<PageControl>("Pages"); }
  PageControlWidget* Control() { return Pages()->Control(); }
};

TEST_F(PagesTest, ActivePageOnlyForAnExistingSheet) {
  PageControl* pages = Pages();
  // 7 and 3 lie past the last sheet, -1 before the first, and x is no number; each leaves sheet 0
  // active. The accepted 2 comes after the loop, since the loop relies on 0 still being the active
  // index.
  for (const char* value : {"7", "3", "-1", "x"}) {
    pages->SetProperty(5, value);
    EXPECT_EQ(pages->GetActivePageIndex(), 0) << value;
  }
  pages->SetProperty(5, "2");
  EXPECT_EQ(pages->GetActivePageIndex(), 2);
  std::string name, value;
  pages->GetProperty(5, name, value);
  EXPECT_EQ(name + "=" + value, "ActivePage=2");
}

TEST_F(PagesTest, SyncTabsFollowsTheCaptions) {
  PageControl* pages = Pages();
  // Taken before SyncTabs, so that the comparison below shows the sheet was kept and not built
  // again.
  QWidget* first = Control()->widget(0);
  pages->Captions = {u"A"};
  pages->SyncTabs();
  ASSERT_EQ(Control()->count(), 1);
  EXPECT_EQ(Control()->widget(0), first) << "the first sheet stays";
  EXPECT_EQ(Control()->tabText(0), "A");
  pages->Captions = {u"A", u"B", u"C", u"D"};
  pages->SyncTabs();
  ASSERT_EQ(Control()->count(), 4);
  EXPECT_EQ(Control()->widget(3)->objectName(), "PAGES_S3");
  EXPECT_EQ(Control()->tabText(3), "D");
  std::string name, value;
  pages->GetProperty(2, name, value);
  EXPECT_EQ(name + "=" + value, "Pages...=4");
}

TEST_F(PagesTest, DesignProperties) {
  PageControl* pages = Pages();
  const struct {
    int index;
    const char* set;
    const char* get;  // name=value afterwards
  } cases[] = {
      {1, "Up", "Orientation=Up"},         {1, "up", "Orientation=Down"},  {3, "False", "Multilines=False"},
      {4, "True", "ScrollOpposite=True"},  {6, "Tabs", "TabStyle=Tabs"},   {6, "Buttons", "TabStyle=Buttons"},
      {6, "other", "TabStyle=FlatButtons"}, {9, "x", "="},
  };
  // The rows run on one control and their effects last: the checks after the loop see the last
  // value of each property. "up" gives Down, as the match is case-sensitive, hence tabs at the
  // South; "other" ends as FlatButtons, style 2. Index 9 yields an empty name and value, hence
  // "=".
  for (const auto& c : cases) {
    pages->SetProperty(c.index, c.set);
    std::string name, value;
    pages->GetProperty(c.index, name, value);
    EXPECT_EQ(name + "=" + value, c.get) << c.index << " " << c.set;
  }
  EXPECT_EQ(Control()->tabPosition(), QTabWidget::South);
  EXPECT_FALSE(Control()->MultiLine());
  EXPECT_EQ(Control()->TabStyle(), 2);
  pages->SetProperty(509, "Liberation Mono");
  EXPECT_EQ(Control()->font().family(), "Liberation Mono");
}

using PopupTest = ToolGallery;

// The menu as "caption[id]" items, sub-menus as "title(...)", separators as "-".
std::string Shape(QMenu* menu) {
  std::string s;
  for (QAction* a : menu->actions()) {
    // Each level of the recursion has its own s, so a sub-menu's first item gets no space after
    // the bracket.
    if (!s.empty()) s += " ";
    if (a->isSeparator()) s += "-";
    else if (a->menu()) s += a->text().toStdString() + "(" + Shape(a->menu()) + ")";
    else s += a->text().toStdString();
  }
  return s;
}

TEST_F(PopupTest, ItemLinesGiveTheMenu) {
  MPopup* popup = Run<MPopup>("Menu");
  ASSERT_TRUE(popup && popup->Menu());
  EXPECT_EQ(popup->Menu(), FormPopupMenu(gallery->form));
  EXPECT_EQ(Shape(popup->Menu()), "Fichier(Ouvrir - Quitter) Aide");

  // Choosing Quitter hands its command number to form code.
  QMenu* file = popup->Menu()->actions()[0]->menu();
  // The separator counts as an action: Ouvrir is 0, the separator 1, Quitter 2.
  file->actions()[2]->trigger();
  Steps(4);
  EXPECT_EQ(MenuCommandId, 12);

  // Leading tabs give the depth: C with two goes into B, D with one returns to A, E with none to
  // the top. The comma and what follows stay out of the caption, even when no number follows.
  const struct {
    std::vector<std::string> lines;
    const char* shape;
  } cases[] = {
      {{"A", "\tB", "\t\tC,1", "\tD,2", "E,3"}, "A(B(C) D) E"},
      {{"A", "\tB", "\t\tC,1", "F,4"}, "A(B(C)) F"},  // back up two levels
      {{"-", "X,abc", "Y,"}, "- X Y"},
  };
  for (const auto& c : cases) {
    MPopup other;
    other.Lines = c.lines;
    other.Run();
    ASSERT_TRUE(other.Menu());
    EXPECT_EQ(Shape(other.Menu()), c.shape);
    other.Run();  // built once
    EXPECT_EQ(FormPopupMenu(gallery->form), other.Menu());
  }
}

TEST_F(PopupTest, CommandNumbers) {
  const struct {
    const char* line;
    int id;
  } cases[] = {{"Quitter,  12 ", 12}, {"A,7,8", 1}, {"B,x", 1}, {"C,", 1}, {"D, 300", 300}};
  for (const auto& c : cases) {
    MPopup popup;
    popup.Lines = {c.line};
    popup.Run();
    // Three cases in a row expect 1, the number used when the line has no valid one, so a value
    // left by the case before would hide an item that reports nothing.
    MenuCommandId = 0;
    popup.Menu()->actions()[0]->trigger();
    Steps(4);
    EXPECT_EQ(MenuCommandId, c.id) << c.line;
  }
}

TEST_F(PopupTest, ItemsAreFoundByCommandId) {
  MPopup* popup = Run<MPopup>("Menu");
  ASSERT_TRUE(popup && popup->Menu());
  QAction* quit = popup->Menu()->actions()[0]->menu()->actions()[2];
  CurrentForm = gallery->form;
  SetMenuItemEnabled(12, false);
  EXPECT_FALSE(quit->isEnabled());
  SetMenuItemEnabled(12, true);
  EXPECT_TRUE(quit->isEnabled());
}

TEST_F(PopupTest, NoMenuWithoutLinesNorInTheDesigner) {
  QMenu* before = FormPopupMenu(gallery->form);
  MPopup empty;
  empty.Run();
  EXPECT_FALSE(empty.Menu());
  MPopup designed;
  designed.Lines = {"A,1"};
  // Rebuild before Run is what sets this popup apart: it has an item line, yet gets no menu.
  designed.Rebuild();
  designed.Run();
  EXPECT_FALSE(designed.Menu());
  EXPECT_EQ(FormPopupMenu(gallery->form), before);
  QImage face(40, 20, QImage::Format_RGB32);
  face.fill(Qt::white);
  QPainter painter(&face);
  designed.Paint(painter);
  painter.end();
  EXPECT_NE(face, [] { QImage w(40, 20, QImage::Format_RGB32); w.fill(Qt::white); return w; }()) << "shows Popup";
}

}  // namespace
