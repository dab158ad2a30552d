// The folder list: the folders down to the current one with their indents, its sorted sub-folders, a
// click that lists another folder, and the drive drop-down of the one root.
#include "toolgallery.h"
#include "tools/shared/dirlist.h"
#include "unit32/controls/owneritems.h"
#include "unit32/controls/tvcombobox.h"
#include "unit32/controls/tvlistbox.h"

namespace {

class DirListTest : public ToolGallery {
protected:
  TVListBox* List() { return dynamic_cast<TVListBox*>(Object("Folders")); }
  // Each item as "text@offset".
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (int i = 0; i < List()->count(); ++i)
      items.push_back(List()->item(i)->text().toStdString() + "@" +
                      std::to_string(List()->item(i)->data(OwnerOffsetRole).toInt()));
    return items;
  }
  // The folders from the root down to the temporary folder, as items at their indents.
  std::vector<std::string> Above(int& indent) {
    std::vector<std::string> items{"/@0"};
    indent = 5;
    for (const QString& part : folder.path().split('/', Qt::SkipEmptyParts)) {
      items.push_back(part.toStdString() + "@" + std::to_string(indent));
      indent += 5;
    }
    return items;
  }
  QPoint ItemAt(int index) { return List()->visualItemRect(List()->item(index)).center(); }
  void Click(int index) { DriverTest::Click(List()->viewport(), ItemAt(index)); }
};

TEST_F(DirListTest, FirstCycleListsTheCurrentFolder) {
  int indent = 0;
  std::vector<std::string> expected = Above(indent);
  expected.push_back("work@" + std::to_string(indent));
  expected.push_back("projet@" + std::to_string(indent + 5));
  expected.push_back("Alpha@" + std::to_string(indent + 5));
  expected.push_back("zeta@" + std::to_string(indent + 5));
  EXPECT_EQ(Items(), expected);
  EXPECT_EQ(CurrentFolder(), folder.filePath("work/projet").toStdString());
  EXPECT_FALSE(List()->item(0)->data(OwnerAttributesRole).isNull());
}

TEST_F(DirListTest, ClickingAnItemListsItsFolder) {
  int indent = 0;
  std::vector<std::string> above = Above(indent);
  int work = int(above.size());  // the item of "work", above the current folder
  Click(work);
  EXPECT_EQ(CurrentFolder(), folder.filePath("work").toStdString());
  std::vector<std::string> expected = above;
  expected.push_back("work@" + std::to_string(indent));
  expected.push_back("autre@" + std::to_string(indent));
  expected.push_back("projet@" + std::to_string(indent));
  EXPECT_EQ(Items(), expected);

  Click(work + 2);  // the sub-folder "projet"
  EXPECT_EQ(CurrentFolder(), folder.filePath("work/projet").toStdString());
  Click(0);  // the root
  EXPECT_EQ(CurrentFolder(), "/");
  EXPECT_EQ(List()->item(0)->text(), "/");
  EXPECT_EQ(List()->item(0)->data(OwnerOffsetRole).toInt(), 0);
}

// A press and its release within one cycle are a click too.
TEST_F(DirListTest, AQuickClickListsTheFolder) {
  int indent = 0;
  const int work = int(Above(indent).size());
  QuickClick(List()->viewport(), ItemAt(work));
  EXPECT_EQ(CurrentFolder(), folder.filePath("work").toStdString());
  EXPECT_EQ(List()->item(List()->count() - 1)->text(), "projet") << "its sub-folders listed";
}

TEST_F(DirListTest, DirectoryAndDriveProperties) {
  DirList* dirs = Run<DirList>("Folders");
  Select("Folders");
  dirs->SetDirectory(folder.filePath("work/autre").toStdString());
  EXPECT_EQ(dirs->Directory(), folder.filePath("work/autre").toStdString());
  EXPECT_EQ(List()->item(List()->count() - 1)->text(), "autre") << "no sub-folders";

  dirs->SetDirectory(folder.filePath("work/missing").toStdString());  // cannot be searched: no sub-folders
  EXPECT_EQ(List()->item(List()->count() - 1)->text(), "missing");

  dirs->SetDrive("/xyz");
  EXPECT_EQ(dirs->Drive(), "/xy");
  Steps(1);  // another drive is listed on the next cycle
  EXPECT_EQ(CurrentFolder(), "/xy");
  dirs->SetDrive("/");
  Steps(1);
  EXPECT_EQ(CurrentFolder(), "/");
  EXPECT_EQ(List()->item(0)->text(), "/");

  dirs->SetProperty(507, "");  // a colour change lists the current folder again
  Steps(1);
  EXPECT_EQ(CurrentFolder(), folder.filePath("work/projet").toStdString());
}

TEST_F(DirListTest, DriveComboHoldsTheRoot) {
  Select("Drives");
  FirstPassFlag = false;
  FillDriveCombo();
  auto* drives = dynamic_cast<TVComboBox*>(Object("Drives"));
  EXPECT_EQ(drives->count(), 0) << "first pass only";
  FirstPassFlag = true;
  FillDriveCombo();
  FirstPassFlag = false;
  ASSERT_EQ(drives->count(), 1);
  EXPECT_EQ(drives->currentIndex(), 0);
  EXPECT_EQ(Run<DirList>("Folders")->Drive(), "/");
  EXPECT_EQ(DriveType(0), 3);
  EXPECT_EQ(DriveType(2), 1);
}

}  // namespace
