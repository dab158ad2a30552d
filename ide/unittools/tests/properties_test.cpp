// The unit properties PROPKPU driven through its widgets: the sizes and compile time of a unit on the
// page "Général", zeros for a missing unit, and a foreign file that changes nothing.
#include <QTabWidget>
#include <sys/stat.h>

#include "pascal/kpu/kpufile.h"
#include "ide/unittools/kputime.h"
#include "ide/unittools/tests/toolkit.h"
#include "ide/unittools/unittoolforms.h"
#include "tools/shared/pagecontrol.h"

namespace {

// Compiles a small unit, Fix, into a fresh project folder before each test, opens the window on a
// unit and compares what its widgets display with what the file holds. The unit travels through
// the global KpuPropertiesPath, which has to be set before the form opens. Values gathers the
// widgets into one Shown, so a single comparison covers the name, the time and the three sizes,
// and a failure prints them together. The last test goes through ShowFormModal instead of Show, to
// exercise the modal loop.
struct Shown {
  std::string name, time;
  long double fileSize, dataSize, codeSize;
  bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << s.name << " " << s.time << " " << double(s.fileSize) << "/" << double(s.dataSize) << "/"
             << double(s.codeSize);
}

class Properties : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    CompileUnit("Fix.pas", "UNIT Fix;\nINTERFACE\nVAR Level : Integer;\n  Table : ARRAY[0..9] OF Word;\n"
                           "PROCEDURE Reset;\nIMPLEMENTATION\nPROCEDURE Reset;\nBEGIN\n  Level := 0;\nEND;\n");
    ASSERT_TRUE(InitKpuPropertiesForm());
  }
  // The form goes first, while the fixture the base class set up still stands.
  void TearDown() override {
    FreeKpuPropertiesForm();
    WindowTest::TearDown();
  }
  void Show(const std::string& unit) {
    KpuPropertiesPath = ProjectFolder + "/" + unit;
    Open(KpuPropertiesForm(), "PROPKPU");
  }
  Shown Values() {
    // SelectFormObject takes a name only; the form it searches is set here.
    CurrentForm = form;
    auto text = [](const char* name) {
      return SelectFormObject(name) ? QString::fromStdU16String(GetObjectText()).toStdString() : "";
    };
    // A widget that is not found gives -1, so it cannot pass for the 0 a missing unit shows.
    auto value = [](const char* name) { return SelectFormObject(name) ? GetObjectValue() : -1; };
    return {text("Text1"), text("Text7"), value("Value1"), value("Value2"), value("Value3")};
  }
};

TEST_F(Properties, ShowsTheSizesAndCompileTimeOfAUnitOnItsPage) {
  Show("Fix");
  KpuUnit unit;
  ASSERT_EQ(ReadKpuFile(ProjectFolder + "/Fix.KPU", unit), KpuError::None);
  struct stat st;
  ASSERT_EQ(stat((ProjectFolder + "/Fix.KPU").c_str(), &st), 0);
  // Level takes 4 bytes and Table 10 words of 2, so 4 + 20, then 4 each for the literal and the
  // slot: 32.
  EXPECT_EQ(Values(), (Shown{"Fix", KpuTimeText(unit.compileTime), (long double)st.st_size,
                              4 + 20 + 4 + 4, (long double)unit.code.size()}));
  EXPECT_GT(unit.code.size(), 0u);  // the data size: two variables, the literal 0 and Reset's slot
  EXPECT_TRUE(PromptLog().empty());

  auto* pages = qobject_cast<QTabWidget*>(Widget("Window1"));
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->tabText(0), "Général");
  for (const char* name : {"Bmp1", "Text1", "Value3", "Shade2", "Text7"})
    EXPECT_EQ(Widget(name)->parentWidget(), pages->widget(0)) << name;
  EXPECT_NE(Widget("Button1")->parentWidget(), pages->widget(0));
  Picture("PROPKPU.png");
}

TEST_F(Properties, AMissingUnitGivesZerosAndAForeignOneChangesNothing) {
  Show("Nowhere");
  EXPECT_EQ(Values(), (Shown{"Nowhere", "?????", 0, 0, 0}));
  Click("Button1");
  EXPECT_FALSE(form->isVisible());

  Show("Fix");
  // Taken while Fix is displayed, as the reference for what the refused file must leave in place.
  Shown fix = Values();
  Write(fs::path(ProjectFolder) / "Old.KPU", "KPU01 from an older compiler");
  Show("Old");
  EXPECT_EQ(PromptTexts(), (std::vector<QString>{"Erreur|KPU Version Incompatible"}));
  fix.name = "Old";
  EXPECT_EQ(Values(), fix) << "only the name changed";
}

// A unit cut after its header: the header's values, then the error.
TEST_F(Properties, AUnitDamagedAfterItsHeaderShowsItsHeader) {
  std::string bytes = Read(fs::path(ProjectFolder) / "Fix.KPU");
  // Forty bytes keep the header, so the data size still reads 32 as for the whole Fix, while the
  // file size is that of the cut file.
  Write(fs::path(ProjectFolder) / "Cut.KPU", bytes.substr(0, 40));
  Show("Cut");
  Shown shown = Values();
  EXPECT_EQ(shown.fileSize, 40);
  EXPECT_EQ(shown.dataSize, 32);
  EXPECT_NE(shown.time, "?????");
  // Fatal on purpose: the lines below index the first prompt.
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Erreur");
  EXPECT_TRUE(PromptLog()[0].text.contains("variable table")) << PromptLog()[0].text.toStdString();
}

TEST_F(Properties, ShownModallyByNameAndClosedWithEscape) {
  KpuPropertiesPath = ProjectFolder + "/Fix";
  form = KpuPropertiesForm();
  // Set inside the modal loop, since a form that never opened would also be invisible at the end.
  bool shown = false;
  // Escape's press closes it; its release comes after the modal loop.
  EXPECT_TRUE(Run(Script().Until([&] { return Opened(form); }).Then([&] { shown = true; }).Then(KeyStep(Qt::Key_Escape)),
                  [] { ShowFormModal("PropKpu"); }));
  Play(KeyUpStep(Qt::Key_Escape));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
