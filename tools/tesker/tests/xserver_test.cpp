// Tesker as a person meets it on a desktop: the real program on an X server of the test's own with a
// window manager; clicks and keys go through the X server, and what they did is read in the Tesker.Cfg
// the program saves.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/process.h"
#include "platform/registry.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "platform/tests/xsession.h"
#include "tools/tesker/tests/teskerproject.h"
#include "unit32/project/projectfolder.h"

namespace {

using namespace std::chrono_literals;
using Client = XSession::Client;

// Where the window's form places what the test clicks, from the top left of the window's inside.
constexpr int AddressX = 155, FirstRowY = 94;  // the Adresse cell of the first request row
constexpr int CountX = 206, RowHeight = 18;      // its Nombre cell; the rows below
constexpr int ParityX = 830, ParityY = 95;     // the edit field of the Parité box (Combo5)
constexpr int OkX = 808, OkY = 443;            // "OK" (Button1): save, generate, close

class TeskerOnAnXServer : public XDesktopTest {
 protected:
  void SetUp() override {
    XDesktopTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(access((std::string(KPLC_BIN) + "/tesker").c_str(), X_OK), 0) << "not built";
    ASSERT_TRUE(folder.isValid());
    project = folder.path().toStdString();
    ASSERT_NO_FATAL_FAILURE(MakeTeskerProject(project, true));
    ASSERT_TRUE(platform::regWriteString(ProjectListKey, "", project));
    ASSERT_TRUE(platform::regWriteString(ProjectListKey, "Walk", project));
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "fr_FR.UTF-8", 1);
  }
  void TearDown() override {
    ShowFailure({tesker});
    if (tesker > 0) {
      kill(tesker, SIGTERM);
      platform::waitProcess(tesker);
    }
    XDesktopTest::TearDown();
  }

  // Tesker started, its window shown with the keys.
  void Start(std::optional<Client>& window) {
    tesker = platform::spawnProcess({std::string(KPLC_BIN) + "/tesker"});
    ASSERT_GT(tesker, 0);
    window = x.Shown("tesker", "Paramètrage Omron");
    ASSERT_TRUE(window) << "the window shows";
    ASSERT_TRUE(x.HasKeys(window->id)) << "and takes the keys";
  }
  // "OK" saves, generates and closes the window, which ends the program. The table holds no request: the
  // save says that its driver is compiled without one, and Return closes that box.
  void SaveWithOk(const Client& window) {
    ASSERT_TRUE(x.Click(window.x + OkX, window.y + OkY));
    const std::optional<Client> said = x.Shown("tesker", "Driver sans requête");
    ASSERT_TRUE(said) << "the save says what it compiled";
    ASSERT_TRUE(x.HasKeys(said->id));
    ASSERT_TRUE(x.Key("Return"));
    int status = -1;
    ASSERT_TRUE(WaitFor([&] { return waitpid(tesker, &status, WNOHANG) == tesker; }, 60s)) << "the program ends";
    tesker = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::vector<std::string> ConfigLines() const {
    std::istringstream in(FileText(project + "/Tesker.Cfg"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    return lines;
  }

  QTemporaryDir folder;
  std::string project;
  pid_t tesker = -1;
};

// The address typed below zero is corrected to 0 and said in a notice; the click on the Parité box that
// follows gives the box the keys, whatever the grid did with its cell: Down chooses the next parity, and
// "OK" saves it, saying that the driver, without a request, is compiled without one.
TEST_F(TeskerOnAnXServer, AClickAfterACorrectedCellGivesTheClickedBoxTheKeys) {
  std::optional<Client> window;
  ASSERT_NO_FATAL_FAILURE(Start(window));

  ASSERT_TRUE(x.Click(window->x + AddressX, window->y + FirstRowY));
  ASSERT_TRUE(x.Key("minus"));
  ASSERT_TRUE(x.Key("5"));
  ASSERT_TRUE(x.Key("Return"));
  const std::optional<Client> notice = x.Shown("tesker", "Valeur corrigée");
  ASSERT_TRUE(notice) << "the correction is said";
  // Shown, the notice asks for the keys: a click before it has them would be undone when it gets them.
  ASSERT_TRUE(x.HasKeys(notice->id)) << "in a notice that takes the keys";

  ASSERT_TRUE(x.Click(window->x + ParityX, window->y + ParityY));
  ASSERT_TRUE(x.HasKeys(window->id));
  ASSERT_TRUE(x.Key("Down"));
  ASSERT_TRUE(x.Key("Return"));
  ASSERT_NO_FATAL_FAILURE(SaveWithOk(*window));

  const std::vector<std::string> lines = ConfigLines();
  ASSERT_EQ(lines.size(), 305u);
  EXPECT_EQ(lines[2], "Impaire") << "Down in the Parité box chose the parity after Sans";
  EXPECT_EQ(lines[6], "0") << "the first row's address, corrected";
}

// A Nombre typed above 255 is corrected to 255 and said in a notice that takes the keys: Return, Escape
// or Space closes it and gives the keys back to the window, and "OK" saves each row's 255.
TEST_F(TeskerOnAnXServer, TheCorrectionsNoticeTakesTheKeyThatClosesIt) {
  std::optional<Client> window;
  ASSERT_NO_FATAL_FAILURE(Start(window));

  const char* const closing[] = {"Return", "Escape", "space"};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(closing[row]);
    ASSERT_TRUE(x.Click(window->x + CountX, window->y + FirstRowY + row * RowHeight));
    ASSERT_TRUE(x.Type("300"));
    ASSERT_TRUE(x.Key("Return"));
    const std::optional<Client> notice = x.Shown("tesker", "Valeur corrigée");
    ASSERT_TRUE(notice) << "the correction is said";
    ASSERT_TRUE(x.HasKeys(notice->id)) << "in a notice that takes the keys";
    ASSERT_TRUE(x.Key(closing[row]));
    ASSERT_TRUE(WaitFor([&] { return !x.Exists(notice->id); }, 60s)) << "the key closes it";
    ASSERT_TRUE(x.HasKeys(window->id)) << "and the window has the keys again";
  }
  ASSERT_NO_FATAL_FAILURE(SaveWithOk(*window));

  // Six lines a row after the five of the settings: its Nombre is the third.
  const std::vector<std::string> lines = ConfigLines();
  ASSERT_EQ(lines.size(), 305u);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(lines[size_t(7 + 6 * row)], "255") << "row " << row + 1;
}

}  // namespace
