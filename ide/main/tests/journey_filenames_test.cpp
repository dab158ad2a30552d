// Files opened from the project tree, which shows their names in capitals: each window names its file as
// it is on disk, and compiling writes every file beside it in that letter case.
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ide/main/tests/kalbenchdriver.h"

namespace {

class FileNamesJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " COUNT : Integer=42;\r\n LAMP : Boolean;\r\n"; }

  // The project's files whose name, cut before its first dot, is the name in any letter case.
  std::vector<std::string> FilesOf(const std::string& name) {
    std::vector<std::string> files;
    for (const QString& file : QDir(QString::fromStdString(project)).entryList(QDir::Files))
      if (file.section('.', 0, 0).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
        files.push_back(file.toStdString());
    return files;
  }
  // The caption of the active child window.
  std::string ActiveCaption() {
    QMdiSubWindow* child = MainForm()->MdiArea()->activeSubWindow();
    return child ? child->windowTitle().toStdString() : "";
  }
};

TEST_F(FileNamesJourney, AFileOpenedFromTheTreeKeepsItsCaseInItsCaptionAndTheFilesWrittenBesideIt) {
  ASSERT_NO_FATAL_FAILURE(WriteRung("Marche.Lad", "LAMP"));
  ASSERT_NO_FATAL_FAILURE(WriteChart("Cuve.Gr7"));
  Write("Pompe.Pas", "Program Pompe;\r\nUses MVarGlob;\r\nBegin\r\n  LAMP := True;\r\nEnd.\r\n");
  // The units compiled before, under the names the user gave them.
  for (const char* unit : {"Marche.KPU", "Cuve.KPU", "Pompe.KPU"}) Write(unit, "history");
  StartKalbench();
  const struct {
    const char* node;
    const char* name;
    const char* file;
  } files[] = {{"MARCHE", "Marche", "Marche.Lad"}, {"CUVE", "Cuve", "Cuve.Gr7"}, {"POMPE", "Pompe", "Pompe.Pas"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    ASSERT_TRUE(OpenFromTree(f.node));
    ASSERT_TRUE(StepUntil([&] { return QString::fromStdString(ActiveCaption()).contains(f.node, Qt::CaseInsensitive); }))
        << "the window opens";
    EXPECT_NE(ActiveCaption().find(f.file), std::string::npos) << "caption " << ActiveCaption();
    Click(MainObject("Button5"));  // "Compiler"
    ASSERT_TRUE(StepUntil([&] { return Read(std::string(f.name) + ".KPU") != "history"; }))
        << "compiled over the user's unit";
    for (const std::string& file : FilesOf(f.name))
      EXPECT_EQ(file.substr(0, file.find('.')), f.name) << "written beside it: " << file;
  }
}

}  // namespace
