// The new-program choice CHOIXNOUVEAU and the project description DESCPROJ, driven through their
// widgets.
#include <QRadioButton>

#include "ide/projects/projectforms.h"
#include "ide/projects/tests/formkit.h"
#include "unit32/engine/programglobals.h"

namespace {

// Loads the form after the base set-up and frees it before the base tear-down, so each test starts
// with a newly loaded form.
class NewProgramChoice : public FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    ASSERT_TRUE(InitNewProgramForm());
  }
  void TearDown() override {
    FreeNewProgramForm();
    FormTest::TearDown();
  }
  QRadioButton* Radio(const char* name) { return qobject_cast<QRadioButton*>(Widget(name)); }
};

TEST_F(NewProgramChoice, GivesTheCheckedKindOrNothing) {
  struct Case {
    const char* radio;  // clicked before the closing input, nullptr: none
    const char* close;  // "Button1", "Button2", "Enter" or "Escape"
    std::string kind;
  } cases[] = {
      {nullptr, "Button1", "LAD"}, {"Switch2", "Button1", "GRAF"}, {"Switch3", "Enter", "PROG"},
      {"Switch4", "Button1", "MF"}, {"Switch2", "Button2", ""},    {"Switch3", "Escape", ""},
  };
  // The same form is reopened for each case: after GRAF was chosen with Switch2, the next opening
  // must show Switch1 checked again.
  for (const Case& c : cases) {
    // A leftover value, so the empty result below proves that opening clears it.
    NewProgramKind = "stale";
    Open(NewProgramForm(), "CHOIXNOUVEAU");
    EXPECT_TRUE(Radio("Switch1")->isChecked()) << "checked on opening";
    EXPECT_EQ(NewProgramKind, "");
    if (c.radio) Click(c.radio);
    std::string close = c.close;
    if (close == "Enter") Key(Qt::Key_Return);
    else if (close == "Escape") Key(Qt::Key_Escape);
    else Click(c.close);
    EXPECT_EQ(NewProgramKind, c.kind) << c.close;
    EXPECT_FALSE(form->isVisible()) << c.close;
  }
}

TEST_F(NewProgramChoice, ModalChoiceAndItsPicture) {
  // Open is not called here, so the test sets form itself before the script's condition reads it.
  form = NewProgramForm();
  std::string kind;
  // The modal call returns only after the form closes, so the clicks are scripted beforehand. Both
  // widgets are looked up while the script is built, before the form is shown.
  Run(Script()
          .Until([this] { return Opened(form); })
          .Then([this] { Picture("CHOIXNOUVEAU.png"); })
          .Click(Radio("Switch4"))
          .Click(Widget("Button1")),
      [&] { kind = ChooseNewProgramKind(); });
  EXPECT_EQ(kind, "MF");
}

class ProjectDescription : public FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    // Must be set before a test opens the form, since Opening reads the description from this
    // folder.
    ProjectFolder = Folder("p");
    ASSERT_TRUE(InitDescriptionForm());
  }
  void TearDown() override {
    FreeDescriptionForm();
    FormTest::TearDown();
  }
};

TEST_F(ProjectDescription, ShowsTheFileAndOkWritesBothLines) {
  Write(fs::path(ProjectFolder) / "Projet.dsc", "Station de pompage\n");
  // Old texts in both globals show that reading replaces them: the second ReadLine finds no line
  // and clears the comment.
  ProjectTitleText = "old";
  NewProjectText = "old";
  Open(DescriptionForm(), "DESCPROJ");
  EXPECT_EQ(Edit("Edit1")->text(), "Station de pompage");
  EXPECT_EQ(Edit("Edit2")->text(), "") << "a one-line file gives an empty comment";
  EXPECT_EQ(NewProjectText, "");
  Picture("DESCPROJ.png");
  Type("Edit2", "Réservoir nord");
  // Enter is pressed after typing in Edit2, without a click on Button1: OkButton accepts the key
  // alone.
  Key(Qt::Key_Return);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Read(fs::path(ProjectFolder) / "Projet.dsc"), "Station de pompage\r\nRéservoir nord\r\n")
      << "a file with LF ends read, written with CR LF as the project's other files";
  EXPECT_EQ(ProjectTitleText, "Station de pompage");
  EXPECT_EQ(NewProjectText, "Réservoir nord");
}

TEST_F(ProjectDescription, WithoutAFileBothAreEmptyAndEscapeWritesNothing) {
  Open(DescriptionForm(), "DESCPROJ");
  EXPECT_EQ(Edit("Edit1")->text(), "");
  EXPECT_EQ(ProjectTitleText, "");
  Type("Edit1", "Titre");
  // OkButton tests Escape first and closes before it copies the fields or writes the file.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(fs::exists(fs::path(ProjectFolder) / "Projet.dsc"));

  Open(DescriptionForm(), "DESCPROJ");
  Type("Edit1", "Titre");
  Click("Button1");
  // The empty comment still gets its own line end: "Titre" and CR LF, then nothing and CR LF.
  EXPECT_EQ(Read(fs::path(ProjectFolder) / "Projet.dsc"), "Titre\r\n\r\n");
}

}  // namespace
