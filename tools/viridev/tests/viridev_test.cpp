// VIRIDEV offscreen with a test-built library in a program folder of the test's own: the radio
// choice, the registration calls and their results, and where the library is looked for.
#include <QAbstractButton>
#include <unistd.h>

#include "ide/projects/tests/formkit.h"
#include "tools/viridev/registration.h"
#include "tools/viridev/viridevform.h"
#include "unit32/runvisu/objectapi.h"
#include "unit32/runvisu/objecttext.h"

namespace {

// Pairs the live form with the fake library, which appends each call to the file named by record,
// so a test can check the calls made as well as what the form shows.
class ViridevTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    record = (root / "calls.txt").string();
    // The fake library reads both variables at every call, so a test can change the answer between
    // two clicks. Unsetting the result makes it answer 0 at first, whatever an earlier test left
    // behind.
    setenv("KPLCOM_TEST_RECORD", record.c_str(), 1);
    unsetenv("KPLCOM_TEST_RESULT");
    ASSERT_TRUE(InitViridevForm(ProgramFolder));
    Open(ViridevForm(), "VIRIDEV");
  }
  void TearDown() override {
    FreeViridevForm();
    FormTest::TearDown();
  }
  // copy_file throws when the target exists, so a test can install one library only.
  void Install(const char* library) { fs::copy_file(library, fs::path(ProgramFolder) / "KPLCOM.DLL"); }
  QAbstractButton* Button(const char* name) { return qobject_cast<QAbstractButton*>(Widget(name)); }
  std::u16string TextOf(const char* name) {
    // GetObjectText takes no argument and works on the selection, so the form and the object have
    // to be set first.
    CurrentForm = form;
    SelectFormObject(name);
    return GetObjectText();
  }
  uint32_t StatusColour() {
    CurrentForm = form;
    SelectFormObject("Text1");
    return GetObjectForeColor();
  }
  // The fake library creates the file on its first call, so a missing file reads as no calls.
  std::string Calls() { return fs::exists(record) ? Read(record) : std::string(); }
  // A radio button takes clicks on its circle and caption only.
  void Choose(const char* name) { Click(Widget(name), QPoint(6, Widget(name)->height() / 2)); }
  // The click handler only stores the outcome; the status line shows it when the Text1 handler
  // runs, hence the step after the click.
  void Validate() {
    Click("Button1");
    Steps(1);
  }

  std::string record;
};

TEST_F(ViridevTest, StartsOnRegisterAndTheOtherChoiceRenamesTheButton) {
  ASSERT_TRUE(Button("Switch1") && Button("Switch2"));
  EXPECT_TRUE(Button("Switch1")->isChecked());
  EXPECT_FALSE(Button("Switch2")->isChecked());
  EXPECT_EQ(TextOf("Button1"), u"Viridevr");
  EXPECT_EQ(TextOf("Text1"), u"");
  Picture("VIRIDEV.png");

  Choose("Switch2");
  EXPECT_FALSE(Button("Switch1")->isChecked());
  EXPECT_EQ(TextOf("Button1"), u"Dé-Viridevr");
  Choose("Switch1");
  EXPECT_EQ(TextOf("Button1"), u"Viridevr");
}

TEST_F(ViridevTest, RegistersAndUnregistersThroughTheLibrarysExports) {
  Install(FAKE_COM_SERVER);
  Validate();
  EXPECT_EQ(TextOf("Text1"), u"Viridevment Ok");
  EXPECT_EQ(StatusColour(), 0u);
  EXPECT_EQ(Calls(), "DllRegisterServer\n");

  Choose("Switch2");
  Validate();
  EXPECT_EQ(TextOf("Text1"), u"Dé-Viridevment Ok");
  // The library appends to the file, so the first call still stands before the second.
  EXPECT_EQ(Calls(), "DllRegisterServer\nDllUnregisterServer\n");
  Picture("VIRIDEV-ok.png");
}

// A missing library or export shows in red; an export that answers a failure shows "Défaut" in black.
TEST_F(ViridevTest, MissingPiecesShowInRedAFailingExportInBlack) {
  Validate();
  EXPECT_EQ(TextOf("Text1"), u"KPLCOM.DLL Non trouvé");
  EXPECT_EQ(StatusColour(), 255u);
  Picture("VIRIDEV-missing.png");

  Install(FAKE_COM_SERVER_REGISTER_ONLY);
  Choose("Switch2");
  Validate();
  EXPECT_EQ(TextOf("Text1"), u"Procédure de Dé-Viridevment non Trouvée");
  EXPECT_EQ(StatusColour(), 255u);
  // The export is missing, so nothing was called and the record was never created.
  EXPECT_EQ(Calls(), "");

  Choose("Switch1");
  // Any answer other than 0 is a failure. The export was found and called, so Error stays false
  // and the line stays black.
  setenv("KPLCOM_TEST_RESULT", "-2147467259", 1);
  Validate();
  EXPECT_EQ(TextOf("Text1"), u"Défaut");
  EXPECT_EQ(StatusColour(), 0u);
  EXPECT_EQ(Calls(), "DllRegisterServer\n");

  unsetenv("KPLCOM_TEST_RESULT");
  // The same installed library now answers 0, and the new outcome replaces the stored failure.
  Validate();
  EXPECT_EQ(TextOf("Text1"), u"Viridevment Ok");
  EXPECT_EQ(StatusColour(), 0u);
}

TEST(Registration, OnlyTheProgramFoldersLibraryIsLoaded) {
  char base[] = "/tmp/kplc-viridev-XXXXXX";
  // mkdtemp writes the final name over the X characters, so base has to be a writable array.
  ASSERT_NE(mkdtemp(base), nullptr);
  const fs::path root(base), program = root / "program", current = root / "current";
  fs::create_directories(program);
  fs::create_directories(current);
  fs::copy_file(FAKE_COM_SERVER, current / "KPLCOM.DLL");
  const std::string record = (root / "calls.txt").string();
  setenv("KPLCOM_TEST_RECORD", record.c_str(), 1);
  setenv("LD_LIBRARY_PATH", current.c_str(), 1);
  // The current folder belongs to the whole process: it is restored before the tree is deleted, or
  // later tests would run in a removed folder.
  const fs::path saved = fs::current_path();
  fs::current_path(current);

  const RegistrationOutcome outcome = RunRegistration(program.string(), true);
  EXPECT_EQ(outcome.Status, "KPLCOM.DLL Non trouvé");
  EXPECT_TRUE(outcome.Error);
  // An empty folder must not reduce the path to the bare library name, which would be found in the
  // current folder.
  EXPECT_EQ(RunRegistration("", true).Status, "KPLCOM.DLL Non trouvé") << "no program folder";
  EXPECT_FALSE(fs::exists(record)) << "the current folder's library never ran";

  fs::copy_file(FAKE_COM_SERVER, program / "kplcom.dll");  // any letter case
  EXPECT_EQ(RunRegistration(program.string(), true).Status, "Viridevment Ok");
  fs::current_path(saved);
  fs::remove_all(root);
}

}  // namespace
