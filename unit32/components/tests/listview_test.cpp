// The list view's operations on its control: cells, selection, sorting and column widths.
#include <QHeaderView>
#include <QListView>

#include "componentgallery.h"
#include "unit32/components/listview.h"
#include "platform/process.h"
#include "unit32/controls/tsimple.h"

namespace {

class ListViewTest : public ComponentGallery {
protected:
  ListView* Report() {
    Select("Report");
    return Run<ListView>("Report");
  }
  ListViewControl* Control() { return Report()->Control(); }
  // The captions of the items, top to bottom, with the text of one more column.
  std::vector<std::string> Rows(int column) {
    std::vector<std::string> rows;
    for (int i = 0; i < Control()->topLevelItemCount(); ++i)
      rows.push_back(Control()->topLevelItem(i)->text(column).toStdString());
    return rows;
  }
  void ClickHeader(int column) {
    QHeaderView* header = Control()->header();
    QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
};

// The bounds of the dark pixels of a picture: the captions' ink.
QRect Ink(const QImage& shot) {
  QRect ink;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (qGray(shot.pixel(x, y)) < 100) ink |= QRect(x, y, 1, 1);
  return ink;
}

// The icon style shows each caption under the room of a large icon, the items side by side; the list
// style stacks the same items in one column.
TEST_F(ListViewTest, TheIconStyleShowsItemsSideBySideUnderTheirIcons) {
  ListViewControl* icons = Run<ListView>("Icons")->Control();
  ListViewControl* list = Run<ListView>("Plain")->Control();
  ASSERT_TRUE(icons && list);
  ASSERT_EQ(icons->topLevelItemCount(), 3);
  const QImage shot = icons->grab().toImage();
  shot.save(QString(SCREENSHOT_DIR) + "/listview-icons.png");
  const int line = icons->fontMetrics().height();
  const QRect ink = Ink(shot);
  EXPECT_GE(ink.top(), 32) << "the captions stand below their icons";
  EXPECT_LT(ink.height(), 2 * line) << "one row of items";
  EXPECT_GT(ink.width(), 150) << "three items side by side";

  const QRect stacked = Ink(list->grab().toImage());
  EXPECT_LT(stacked.top(), line);
  EXPECT_GT(stacked.height(), 2 * line) << "the list style stacks its items";
}

// In the list and report styles the selection stays highlighted when the focus moves on, also while
// the window is inactive under a theme that greys an inactive selection; the icon style shows it only
// while the control has the focus.
TEST_F(ListViewTest, TheSelectionStaysVisibleWhenTheFocusMovesOnExceptAsIcons) {
  struct Theme {
    QPalette standard = QApplication::palette();
    ~Theme() { QApplication::setPalette(standard); }
  } restore;
  QPalette theme = restore.standard;
  theme.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xD4, 0xD4, 0xD4));
  QApplication::setPalette(theme);
  const QColor highlight = theme.color(QPalette::Active, QPalette::Highlight);
  auto highlighted = [&](QWidget* w) {
    const QImage shot = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);  // the focused look may shade it a little
        n += std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green()) +
                 std::abs(c.blue() - highlight.blue()) < 12;
      }
    return n;
  };
  auto leave = [&] {
    QTest::mouseClick(Widget("Filter"), Qt::LeftButton);
    Steps(1);
    EXPECT_TRUE(Widget("Filter")->hasFocus());
  };
  ListViewControl* list = Run<ListView>("Plain")->Control();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
  Steps(1);
  ASSERT_EQ(list->selectedItems().size(), 1);
  EXPECT_GT(highlighted(list), 100);
  leave();
  EXPECT_GT(highlighted(list), 100) << "the focus moved on";
  QApplication::setActiveWindow(nullptr);
  ASSERT_FALSE(list->isActiveWindow());
  EXPECT_GT(highlighted(list), 100) << "the window is inactive";
  QApplication::setActiveWindow(gallery->form);

  ListViewControl* icons = Run<ListView>("Icons")->Control();
  auto* view = icons->findChild<QListView*>();
  ASSERT_TRUE(view && view->isVisible());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
  Steps(1);
  ASSERT_EQ(icons->selectedItems().size(), 1);
  EXPECT_EQ(icons->selectedItems()[0]->text(0), "Gamma");
  EXPECT_GT(highlighted(icons), 30);
  leave();
  EXPECT_EQ(highlighted(icons), 0) << "hidden while another control has the focus";
}

TEST_F(ListViewTest, SetCellCreatesTheMissingItemsAndSubItems) {
  ListView* view = Report();
  view->SetCell(3, 2, u"kg");
  ASSERT_EQ(view->RowCount(), 3);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(ListViewControl::SubItemCount(Control()->topLevelItem(i)), 0);
  EXPECT_EQ(ListViewControl::SubItemCount(Control()->topLevelItem(2)), 2);
  EXPECT_EQ(Control()->topLevelItem(2)->text(2), "kg");
  EXPECT_EQ(view->GetCell(3, 2), u"kg");
  EXPECT_EQ(view->GetCell(3, 1), u"");
  EXPECT_EQ(view->GetCell(1, 2), u"") << "a missing sub-item reads empty";
  EXPECT_EQ(view->GetCell(9, 0), u"") << "a missing item reads empty";

  view->SetCell(5, 3, u"x");  // column 3 does not exist
  EXPECT_EQ(view->RowCount(), 3);
  view->SetCell(0, 4, u"Note");  // row 0 is the header, which grows
  EXPECT_EQ(Control()->columnCount(), 5);
  EXPECT_EQ(view->GetCell(0, 4), u"Note");
  EXPECT_EQ(Control()->columnWidth(4), Control()->fontMetrics().horizontalAdvance("NoteWW"));

  ListView* plain = Run<ListView>("Plain");  // cells are for report style only
  plain->SetCell(1, 0, u"x");
  EXPECT_EQ(plain->GetCell(1, 0), u"");
  EXPECT_EQ(plain->GetRowText(1), u"alpha");
}

TEST_F(ListViewTest, SelectedRowCountsTheHeaderInReportStyle) {
  ListView* report = Report();
  for (auto text : {u"a", u"b", u"c"}) report->AddRow(text);
  ListView* plain = Run<ListView>("Plain");
  const struct {
    ListView* view;
    int row;
    int selected;  // -2: the selection stays as it was
  } cases[] = {
      {report, 1, 1}, {report, 3, 3}, {report, 4, -2}, {report, -2, -2}, {report, 0, -1},
      {plain, 0, 0},  {plain, 2, 2},  {plain, 3, -2},  {plain, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.view == report ? "report " : "list ") << c.row);
    c.view->SetSelectedRow(c.view == report ? 2 : 1);
    int before = c.view->GetSelectedRow();
    c.view->SetSelectedRow(c.row);
    EXPECT_EQ(c.view->GetSelectedRow(), c.selected == -2 ? before : c.selected);
    if (c.selected == -1) {
      EXPECT_EQ(c.view->Control()->currentItem(), nullptr);
    }
  }
  report->ClearRows();
  report->SetSelectedRow(1);
  EXPECT_EQ(report->GetSelectedRow(), -1);
}

TEST_F(ListViewTest, HeaderClicksSortUpThenDownWithoutRegardToCase) {
  ListView* view = Report();
  const char16_t* rows[][3] = {{u"b", u"2", u"kg"}, {u"C", u"1", u"A"}, {u"a", u"3"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3 && rows[r][c]; ++c) view->SetCell(r + 1, c, rows[r][c]);

  ClickHeader(0);
  EXPECT_EQ(Rows(0), (std::vector<std::string>{"a", "b", "C"}));
  ClickHeader(0);
  EXPECT_EQ(Rows(0), (std::vector<std::string>{"C", "b", "a"}));
  ClickHeader(2);  // another column keeps the direction; a missing sub-item sorts as empty text
  EXPECT_EQ(view->SortColumn, 2);
  EXPECT_EQ(Rows(2), (std::vector<std::string>{"kg", "A", ""}));
  ClickHeader(2);
  EXPECT_EQ(Rows(2), (std::vector<std::string>{"", "A", "kg"}));

  view->SortRows();  // by caption
  std::vector<std::string> sorted = Rows(0);
  EXPECT_LT(std::find(sorted.begin(), sorted.end(), "a"), std::find(sorted.begin(), sorted.end(), "b"));
}

TEST_F(ListViewTest, WidthsOfTheFirstSixteenColumnsAreKeptAndSavedModulo256) {
  // A list view of 20 columns on a Window host of its own.
  auto* host = new TSimple(gallery->form->Client());
  host->SetName("Wide");
  host->setGeometry(10, 330, 400, 60);
  auto view = std::make_unique<ListView>();
  view->ViewStyle = 3;
  for (int i = 0; i < 20; ++i) {
    view->Lines.push_back(u"C" + std::u16string(1, char16_t(u'a' + i)));
    if (i < 16) view->ColumnWidths[size_t(i)] = uint8_t(20 + i);
  }
  ListView* component = view.get();
  host->RunObject = std::move(view);
  CurrentObject = host;
  component->Run();
  ListViewControl* control = component->Control();
  ASSERT_TRUE(control);
  EXPECT_EQ(CurrentObject, control);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(control->columnWidth(i), 20 + i) << i;
  for (int i = 16; i < 20; ++i) EXPECT_EQ(control->columnWidth(i), control->header()->defaultSectionSize()) << i;

  control->setColumnWidth(3, 300);
  FormWriter out;
  component->Save(out);
  const std::vector<uint8_t>& bytes = out.data();
  ASSERT_EQ(bytes.size(), 2 + 2 + 20 * 3 + 16u);
  EXPECT_EQ(bytes[bytes.size() - 16 + 3], 300 % 256);
  EXPECT_EQ(bytes[bytes.size() - 1], 35);
}

TEST_F(ListViewTest, PropertiesOfTheDesignInterface) {
  ListView* view = Report();
  std::string name, value;
  view->GetProperty(1, name, value);
  EXPECT_EQ(name + "=" + value, "ViewStyle=VsReport");
  view->GetProperty(2, name, value);
  EXPECT_EQ(name + "=" + value, "Columns...=3");
  view->SetProperty(3, "Off");
  view->GetProperty(3, name, value);
  EXPECT_EQ(name + "=" + value, "GridLines=Off");
  view->GetProperty(9, name, value);
  EXPECT_EQ(name, "");

  view->SetProperty(1, "VsList");  // applied: the captions become items
  EXPECT_TRUE(Control()->isHeaderHidden());
  EXPECT_EQ(view->RowCount(), 3);
  EXPECT_EQ(view->GetRowText(2), u"Unit");
  view->Activate();
  EXPECT_FALSE(Control()->isEnabled()) << "enabled in report style only";

  view->ListPropertyNames();
  EXPECT_EQ(PropertyNames().size(), 8u);
  EXPECT_EQ(PropertyNames()[3], u"VsReport");
}

TEST_F(ListViewTest, LineEditorExchangesTheLinesThroughAFile) {
  ListView* view = Report();
  QString file = QString::fromStdString(platform::programFolder()) + "/Contenu";
  QByteArray written;
  // No editor form or program exists here: the failure message stands in for the editor, which
  // rewrites the file.
  SetPromptResponder([&](const PromptRequest&) {
    QFile exchange(file);
    EXPECT_TRUE(exchange.open(QIODevice::ReadWrite));
    written = exchange.readAll();
    exchange.resize(0);
    exchange.write("Tag\r\nEtat\r\n");
    return PromptAnswer{};
  });
  view->SetProperty(202, "");
  QFile::remove(file);
  EXPECT_EQ(written, "Name\r\nValue\r\nUnit\r\n");
  EXPECT_EQ(view->Lines, (std::vector<std::u16string>{u"Tag", u"Etat"}));
  EXPECT_EQ(Control()->columnCount(), 2);
  EXPECT_EQ(Control()->headerItem()->text(1), "Etat");

  SetPromptResponder([&](const PromptRequest&) {  // an editor that removes the file
    QFile::remove(file);
    return PromptAnswer{};
  });
  view->SetProperty(202, "");
  EXPECT_EQ(view->Lines, (std::vector<std::u16string>{u"Tag", u"Etat"}));
}

}  // namespace
