// Programs started by form code: a name that is no form runs only as a program of the program folder,
// without a shell; a program that cannot start is reported; waiting for one keeps the forms running.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include "gallery.h"

namespace {

using Programs = GalleryTest;

bool AppearsWithin(const QString& path, int ms) {
  QElapsedTimer t;
  t.start();
  while (!QFileInfo::exists(path) && t.elapsed() < ms) QThread::msleep(10);
  return QFileInfo::exists(path);
}

bool Reported(const QString& commandLine) {
  for (const PromptRequest& r : PromptLog())
    if (r.text.contains("Error RunProgram ") && r.text.contains(commandLine)) return true;
  return false;
}

TEST_F(Programs, WaitingForAProgramKeepsTheFormsRunning) {
  SetEngineClock(nullptr);  // real time: the program sleeps for real
  int cycles = 0, waits = 0, cyclesDuringWait = -1;
  qint64 waited = 0;
  bool started = false;
  gallery->Bind("Label", EventAlways, [&] { ++cycles; });
  gallery->Bind("Button1", EventAlways, [&] {
    if (waits++) return;
    int before = cycles;
    QElapsedTimer t;
    t.start();
    started = RunProgramAndWait("  napper 300  ");
    waited = t.elapsed();
    cyclesDuringWait = cycles - before;
  });
  Steps(2);
  EXPECT_TRUE(started);
  EXPECT_GE(waited, 300);
  EXPECT_GT(cyclesDuringWait, 5);  // the form's tasks ran on
  EXPECT_EQ(waits, 2);             // the waiting handler did not run again inside its own wait
}

TEST_F(Programs, ANameThatIsNoFormStartsOnlyAProgramOfTheProgramFolder) {
  SetPromptResponder([](const PromptRequest&) { return PromptAnswer{}; });
  QString marker = folder.filePath("started");
  ShowFormByName(("NAPPER 0 " + marker).toStdString());  // any case finds the lower-case program
  EXPECT_TRUE(AppearsWithin(marker, 5000));

  QString modal = folder.filePath("modal");
  ShowFormModal(("c:\\tools\\napper.exe 50 " + modal).toStdString());  // the folder given is not used
  EXPECT_TRUE(QFileInfo::exists(modal));  // waited for

  QString escaped = folder.filePath("escaped");
  ShowFormByName(("/usr/bin/touch " + escaped).toStdString());
  ShowFormByName(("sh -c \"touch " + escaped + "\"").toStdString());
  QThread::msleep(100);
  EXPECT_FALSE(QFileInfo::exists(escaped));
  EXPECT_TRUE(Reported("/usr/bin/touch"));
  EXPECT_TRUE(Reported("sh -c"));
}

TEST_F(Programs, AProgramThatCannotStartIsReported) {
  SetPromptResponder([](const PromptRequest&) { return PromptAnswer{}; });
  EXPECT_FALSE(RunProgram("nosuchprogram -x"));
  EXPECT_FALSE(RunProgramAndWait("nosuchprogram"));
  EXPECT_TRUE(Reported("nosuchprogram -x"));
  EXPECT_TRUE(RunProgram("napper 0"));
}

}  // namespace
