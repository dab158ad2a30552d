// The outline: its tree from tab-indented lines, the node operations by position, the tree files, the
// design properties and the designer's outline drag.
#include <QFile>

#include "platform/tests/filesizelimit.h"
#include "toolgallery.h"
#include "tools/shared/outlineview.h"
#include "tools/shared/sout.h"
#include "unit32/controls/tsimple.h"
#include "unit32/files/gestfile.h"

namespace {

// Works on the gallery's "Tree" object, both as the widget and as the component that runs it.
// Shape turns the whole tree into one string, so a single comparison checks texts, order and
// nesting.
class OutlineTest : public ToolGallery {
protected:
  OutlineView* View() { return dynamic_cast<OutlineView*>(Object("Tree")); }
  Sout* Component() { return Run<Sout>("Tree"); }
  // The tree as "text(child, ...)" in order.
  static std::string Shape(const QTreeWidgetItem* item) {
    std::string s = item->text(0).toStdString();
    if (item->childCount() == 0) return s;
    s += "(";
    for (int i = 0; i < item->childCount(); ++i) s += (i ? "," : "") + Shape(item->child(i));
    return s + ")";
  }
  std::string Shape() {
    std::string s;
    // Top-level nodes are parted by spaces and siblings below them by commas, so "A(B,)" shows a
    // second child with an empty text.
    for (int i = 0; i < View()->topLevelItemCount(); ++i) s += (i ? " " : "") + Shape(View()->topLevelItem(i));
    return s;
  }
};

TEST_F(OutlineTest, TabsGiveTheLevels) {
  // The tree the gallery starts with; the tests below count their positions from it.
  EXPECT_EQ(Shape(), "Projet(Ladder(Main),Grafcet) Modules");
  EXPECT_EQ(Component()->NodeCount(), 5);

  const struct {
    std::vector<std::string> lines;
    const char* shape;
  } cases[] = {
      {{"A", "\tB", "\t\tC"}, "A(B(C))"},
      {{"\t\tdeep", "top"}, "deep top"},           // no line above: a top-level node
      {{"A", "\t\t\tC", "\tB"}, "A(C,B)"},         // a jump of levels: child of the nearest line above
      {{"A", "", "\tB", "\t"}, "A(B,)"},           // empty lines are skipped; a line of tabs is an empty node
  };
  for (const auto& c : cases) {
    // SetLines replaces the former tree, so each case stands alone.
    View()->SetLines(c.lines);
    EXPECT_EQ(Shape(), c.shape);
  }
}

TEST_F(OutlineTest, NodeOperationsByPosition) {
  // Positions start at 1 and run depth first, a node's children coming before its next sibling; 0
  // stands for no node.
  OutlineView* view = View();  // 1 Projet, 2 Ladder, 3 Main, 4 Grafcet, 5 Modules
  EXPECT_EQ(view->NodeText(3), u"Main");
  EXPECT_EQ(view->ParentPosition(3), 2);
  EXPECT_EQ(view->ParentPosition(1), 0);
  EXPECT_TRUE(view->HasChildren(2));
  EXPECT_FALSE(view->HasChildren(4));
  EXPECT_EQ(view->SelectedPosition(), 0);
  view->SelectNode(4);
  EXPECT_EQ(view->SelectedPosition(), 4);

  // The calls return the new node's position, and every node after it moves down by one. Each
  // later position here therefore depends on the calls before it.
  EXPECT_EQ(view->AddNode(3, u"Aux"), 4);  // after Main, among its siblings
  EXPECT_EQ(view->AddChild(5, u"Step"), 6);  // Grafcet moved to 5
  EXPECT_EQ(view->InsertNode(1, u"Lib"), 1);
  // Position 0, like one past the end, adds at the end of the top level. The tree has 8 nodes by
  // now, so End is 9 and Last is 10.
  EXPECT_EQ(view->AddNode(0, u"End"), 9);
  EXPECT_EQ(view->AddNode(99, u"Last"), 10);
  EXPECT_EQ(Shape(), "Lib Projet(Ladder(Main,Aux),Grafcet(Step)) Modules End Last");
  view->SetNodeText(2, u"Project");
  // Position 3 is Ladder; Main and Aux go with it, which leaves 7 nodes.
  view->DeleteNode(3);
  EXPECT_EQ(Shape(), "Lib Project(Grafcet(Step)) Modules End Last");

  // Positions outside the tree change nothing.
  for (int position : {0, -1, 9, 99}) {
    SCOPED_TRACE(position);
    // Unlike AddNode, AddChild and InsertNode refuse a position outside the tree and return 0.
    EXPECT_EQ(view->AddChild(position, u"x"), 0);
    EXPECT_EQ(view->InsertNode(position, u"x"), 0);
    view->DeleteNode(position);
    view->SetNodeText(position, u"x");
    view->SelectNode(position);
    EXPECT_EQ(view->NodeText(position), u"");
    EXPECT_FALSE(view->HasChildren(position));
    EXPECT_EQ(view->ParentPosition(position), 0);
  }
  EXPECT_EQ(Shape(), "Lib Project(Grafcet(Step)) Modules End Last");
  // Painting must not be left switched off by any of the calls above.
  EXPECT_TRUE(view->updatesEnabled());
}

TEST_F(OutlineTest, ImagesNeedTheImageList) {
  OutlineView* view = View();
  view->SetNodeImage(1, 0);  // no image list yet: ignored
  EXPECT_TRUE(view->topLevelItem(0)->icon(0).isNull());
  // A bitmap that is not found takes no place in the list: the first one that loads below still
  // gets index 0.
  EXPECT_EQ(view->AddImage("NoSuchBitmap", 0xFF00FF), -1);

  // The odd size shows that the icon size is taken from the bitmap. One blue pixel on magenta lets
  // both the transparent colour and the drawn one be checked.
  QImage bitmap(12, 10, QImage::Format_RGB32);
  bitmap.fill(Qt::magenta);
  bitmap.setPixelColor(5, 5, Qt::blue);
  ASSERT_TRUE(bitmap.save(folder.filePath("work/projet/Node.bmp"), "BMP"));
  EXPECT_EQ(view->AddImage("Node", 0xFF00FF), 0);
  EXPECT_EQ(view->iconSize(), QSize(12, 10));
  view->SetNodeImage(1, 0);
  QImage icon = view->topLevelItem(0)->icon(0).pixmap(12, 10).toImage();
  EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "magenta is transparent";
  EXPECT_EQ(icon.pixelColor(5, 5), QColor(Qt::blue));
  // An index outside the list also takes away the image set before.
  view->SetNodeImage(1, 3);  // outside the list: no image
  EXPECT_TRUE(view->topLevelItem(0)->icon(0).isNull());
  // The new node comes after Grafcet, at position 5, and starts without an image.
  EXPECT_EQ(view->AddChild(1, u"new"), 5);
  EXPECT_TRUE(view->topLevelItem(0)->child(view->topLevelItem(0)->childCount() - 1)->icon(0).isNull());
}

TEST_F(OutlineTest, TreeFiles) {
  Sout* tree = Component();
  QString file = folder.filePath("tree.txt");
  tree->SaveTree(file.toStdString());
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Each level is one tab and each line ends with CR LF, the last one too.
  EXPECT_EQ(saved.readAll(), "Projet\r\n\tLadder\r\n\t\tMain\r\n\tGrafcet\r\nModules\r\n");
  saved.close();

  // A save that cannot be written (a full disk) is reported and leaves the former file whole.
  ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
  saved.write("Former\r\n");
  saved.close();
  std::string reported;
  SetFileErrorReporter([&](const std::string& prefix, const std::string& name) { reported = prefix + name; });
  {
    // The tree needs 44 bytes, well over the limit of 8. The inner block ends the limit's life
    // before the test writes to the file again.
    FileSizeLimit limit(8);
    EXPECT_FALSE(tree->SaveTree(file.toStdString()));
  }
  // The reporter holds a reference to the local string, so it must be removed before the test
  // returns.
  SetFileErrorReporter({});
  EXPECT_EQ(reported, "Error OpenFile " + file.toStdString());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), "Former\r\n");
  saved.close();

  ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Lines ending in a bare LF load as well, although saving writes CR LF.
  saved.write("X\n\tY\r\n");
  saved.close();
  EXPECT_TRUE(tree->LoadTree(file.toStdString()));
  EXPECT_EQ(Shape(), "X(Y)");

  // A failed load empties the tree instead of keeping the former one; the save below relies on
  // that.
  EXPECT_FALSE(tree->LoadTree(folder.filePath("missing.txt").toStdString()));
  EXPECT_EQ(tree->NodeCount(), 0);
  // The file still holds the X and Y lines, so this save has to delete it, not merely skip
  // writing.
  tree->SaveTree(file.toStdString());
  EXPECT_FALSE(QFile::exists(file)) << "an empty tree leaves no file";
}

TEST_F(OutlineTest, DesignProperties) {
  Sout* tree = Component();
  std::string name, value;
  // Indexes 0 and 3 lie outside the two properties and must give back an empty name and value.
  const char* expected[] = {"=", "Strings..=...", "Aspect=ShowButtons", "="};
  for (int i = 0; i < 4; ++i) {
    tree->GetProperty(i, name, value);
    EXPECT_EQ(name + "=" + value, expected[i]) << i;
  }
  tree->SetProperty(2, "HideButtons");
  EXPECT_FALSE(View()->ShowButtons());
  tree->GetProperty(2, name, value);
  EXPECT_EQ(value, "HideButtons");
  // The view already hides its buttons, so a match that ignored case would show them again here.
  tree->SetProperty(2, "showbuttons");  // only the exact name shows them
  EXPECT_FALSE(View()->ShowButtons());
  tree->ListPropertyNames();
  EXPECT_EQ(PropertyNames(), (std::vector<std::u16string>{u"##1", u"", u"##2", u"ShowButtons", u"HideButtons"}));

  // The designer's build of a pending outline is disabled.
  auto* host = new TSimple(gallery->form->Client());
  host->SetName("Designed");
  auto component = std::make_unique<Sout>();
  // The plain pointer is taken before the move, which leaves component empty and gives the object
  // to the host.
  Sout* designed = component.get();
  host->RunObject = std::move(component);
  CurrentObject = host;
  designed->Rebuild();
  ASSERT_TRUE(designed->View());
  EXPECT_FALSE(designed->View()->isEnabled());
}

TEST_F(OutlineTest, OutlineDragMovesAnInvertedOutline) {
  OutlineView* view = View();
  QWidget* client = gallery->form->Client();
  QRect start = view->geometry();
  // Taken before any outline is drawn, as the reference for the inverted and the restored pixels.
  QImage before = client->grab().toImage();

  view->MoveOutline(100, 40);
  // Each move counts from the previous outline, not from the control: 100 + 50 and 40 + 20 give an
  // offset of (150, 60).
  view->MoveOutline(50, 20);
  EXPECT_EQ(view->Drag().Bounds(), start.translated(150, 60));
  EXPECT_EQ(view->geometry(), start) << "the control stays while the outline moves";
  QImage during = client->grab().toImage();
  QRect outline = start.translated(150, 60);
  // The middle of the outline's left side, a pixel the outline must cover.
  QPoint edge(outline.left(), outline.center().y());
  QColor under = before.pixelColor(edge);
  EXPECT_EQ(during.pixelColor(edge), QColor(255 - under.red(), 255 - under.green(), 255 - under.blue()));
  // A point on the left side of the first outline, 70 pixels below its top. It would still be
  // inverted if the second move had not erased that outline.
  QPoint old = start.translated(100, 40).topLeft() + QPoint(0, 70);
  EXPECT_EQ(during.pixelColor(old), before.pixelColor(old)) << "the previous outline is gone";

  // False drops the move and true, below, applies it.
  view->EndMoveOutline(false);
  EXPECT_EQ(view->geometry(), start);
  EXPECT_FALSE(view->Drag().Active());
  EXPECT_EQ(client->grab().toImage().pixelColor(edge), under) << "the outline is gone";

  // The new drag starts from the control's own place; nothing of the dropped (150, 60) is left in
  // it.
  view->MoveOutline(-5, 3);
  view->EndMoveOutline(true);
  EXPECT_EQ(view->geometry(), start.translated(-5, 3));
}

}  // namespace
