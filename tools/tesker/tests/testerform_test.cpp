// The Host Link tester of Tesker's "Communication" page offscreen, on the harness's clock, against a
// Host Link PLC on a pseudo-terminal named as COM1: the frames sent, the outcomes of answers, faults and
// silence, the counts, the values read and written, the continuous read, the waits and the port that
// cannot be opened.
#include <QClipboard>
#include <QGuiApplication>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/serialport.h"
#include "tools/shared/tests/hostlinkpeer.h"
#include "tools/tesker/tests/teskerwindow.h"
#include "unit32/dictionary/tests/englishdictionary.h"
#include "unit32/runvisu/runvisu.h"

namespace {

class TesterPage : public TeskerWindow {
protected:
  void SetUp() override {
    TeskerWindow::SetUp();
    ASSERT_TRUE(peer.Ok());
    ASSERT_TRUE(platform::regCreateKey("SOFTWARE\\BREVANE\\SERIAL"));
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM1", peer.Device()));
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM2", "/nonexistent/tty"));
    Open();
    // This machine's pseudo-terminals refuse 7 data bits once they have been opened and closed.
    Choose("Combo8", "8");
    Click(Pages()->tabBar(), Pages()->tabBar()->tabRect(1).center());
  }
  void TearDown() override {
    TeskerWindow::TearDown();
    EXPECT_FALSE(platform::serialIsOpen(1)) << "the port is closed with the window";
  }
  std::u16string Outcome() {
    CurrentForm = form;
    SelectFormObject("Edit1");
    return GetEditText();
  }
  long Value(const char* name) {
    CurrentForm = form;
    SelectFormObject(name);
    return long(GetObjectValue());
  }
  // Gives the PLC up to a second of real time to answer while no cycle runs, so that its answer, not
  // the test's clock, decides.
  void AwaitBytes() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (platform::serialIsOpen(1) && !platform::serialCharAvailable(1) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Clicks the button, then runs cycles until the outcome line shows something: that text.
  std::u16string Exchange(const char* button, int cycles = 60) {
    TypeOver("Edit1", "");
    Click(button);
    Steps(1);
    AwaitBytes();
    for (int i = 0; i < cycles && Outcome().empty(); ++i) Steps(1);
    return Outcome();
  }
  // Clicks the button and runs cycles until the PLC has the frame (given real time to read it after each
  // cycle), so that the test's clock counts from the send.
  void Send(const char* button) {
    const size_t before = peer.Frames().size();
    TypeOver("Edit1", "");
    Click(button);
    for (int i = 0; i < 10 && peer.Frames().size() == before; ++i) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
      while (peer.Frames().size() == before && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (peer.Frames().size() == before) Steps(1);
    }
    ASSERT_GT(peer.Frames().size(), before) << button;
  }
  std::string LastFrame() {
    const std::vector<std::string> frames = peer.Frames();
    return frames.empty() ? "" : frames.back();
  }

  HostLinkPeer peer;
};

const std::u16string A3 = u"Arrêt suite à une erreur FCS dans les données de transmission";

TEST_F(TesterPage, TestDialogFramesAndEndCodes) {
  EXPECT_EQ(Exchange("Button8"), u"Commande OK");
  EXPECT_EQ(LastFrame(), "@00TS0047*");
  EXPECT_EQ(Value("Value1"), 1);
  EXPECT_EQ(Value("Value2"), 0);
  EXPECT_FALSE(platform::serialIsOpen(1)) << "closed after the exchange";

  Choose("Combo4", "5");
  EXPECT_EQ(Exchange("Button8"), u"Commande OK");
  EXPECT_EQ(LastFrame().substr(0, 3), "@05");

  peer.SetFault(HostLinkPeer::Fault::EndCode, "13");
  EXPECT_EQ(Exchange("Button8"), u"Erreur FCS");
  EXPECT_EQ(Value("Value2"), 1);
  peer.SetFault(HostLinkPeer::Fault::EndCode, "0B");
  EXPECT_EQ(Exchange("Button8"), u"Exécution impossible en mode STOP");
  EXPECT_EQ(Value("Value2"), 2);
  peer.SetFault(HostLinkPeer::Fault::None);
  EXPECT_EQ(Exchange("Button8"), u"Commande OK");
  EXPECT_EQ(Value("Value2"), 2);
  EXPECT_EQ(Value("Value1"), 5);
}

// Each answer that is not the PLC's good answer to this frame counts one error and shows no "Commande OK".
TEST_F(TesterPage, FaultyAnswersAndSilenceAreErrors) {
  struct Case {
    HostLinkPeer::Fault fault;
    std::u16string outcome;
  } cases[] = {
      {HostLinkPeer::Fault::BadFcs, A3},
      {HostLinkPeer::Fault::Short, A3},
      {HostLinkPeer::Fault::Garbled, A3},
      {HostLinkPeer::Fault::WrongUnit, u"Autres"},
      {HostLinkPeer::Fault::WrongHeader, u"Autres"},
      {HostLinkPeer::Fault::Silent, u"Pas de réponse"},
  };
  TypeOver("Edit8", "100");
  int errors = 0;
  for (const Case& c : cases) {
    peer.SetFault(c.fault);
    EXPECT_EQ(Exchange("Button8", 200), c.outcome) << int(c.fault);
    EXPECT_EQ(Value("Value2"), ++errors) << int(c.fault);
  }
  peer.SetFault(HostLinkPeer::Fault::None);
  EXPECT_EQ(Exchange("Button8"), u"Commande OK") << "the tester goes on";
}

TEST_F(TesterPage, PresetCommandsWaitFifteenSecondsTheNextOneEightHundredMilliseconds) {
  peer.SetWord('#', 3, 0x0150);
  Choose("Combo9", "3");
  Choose("Combo10", "Compteur");
  EXPECT_EQ(Exchange("Button12"), u"Commande OK");
  EXPECT_EQ(LastFrame().substr(0, 13), "@00R#CNT 0003");
  CurrentForm = form;
  SelectFormObject("Edit7");
  EXPECT_EQ(GetEditText(), u"150");

  peer.SetFault(HostLinkPeer::Fault::Silent);
  Send("Button12");
  clock.pause = 14000;
  Steps(2);  // the cycle after the wait sees the time
  EXPECT_EQ(Outcome(), u"") << "still waiting after 14 s";
  clock.pause = 1200;
  Steps(2);
  EXPECT_EQ(Outcome(), u"Pas de réponse");

  Send("Button8");
  clock.pause = 700;
  Steps(2);
  EXPECT_EQ(Outcome(), u"");
  clock.pause = 200;
  Steps(2);
  EXPECT_EQ(Outcome(), u"Pas de réponse") << "back to 800 ms";

  peer.SetFault(HostLinkPeer::Fault::None);
  TypeOver("Edit7", "0420");
  EXPECT_EQ(Exchange("Button13"), u"Commande OK");
  EXPECT_EQ(peer.Word('#', 3), 0x0420);
}

TEST_F(TesterPage, WordsWrittenAndReadContinuously) {
  TypeOver("Edit8", "100");
  TypeOver("Edit9", "beef");
  EXPECT_EQ(Exchange("Button14"), u"Commande OK");
  EXPECT_EQ(LastFrame().substr(0, 13), "@00WD0100BEEF");
  EXPECT_EQ(peer.Word('D', 100), 0xBEEF);

  peer.SetWord('H', 7, 0x1234);
  Choose("Combo11", "HR");
  TypeOver("Edit8", "7");
  EXPECT_EQ(Exchange("Button15"), u"Commande OK");
  EXPECT_EQ(LastFrame().substr(0, 13), "@00RH00070001");
  EXPECT_EQ(Value("Value3"), 1234);
  // While reading continuously, the port stays open and the other buttons do nothing.
  const size_t before = peer.Frames().size();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(platform::serialIsOpen(1));
    EXPECT_EQ(Exchange("Button8"), u"Commande OK");
  }
  ClearPromptLog();
  Click("Button16");
  EXPECT_TRUE(PromptLog().empty()) << "no mode question";
  const std::vector<std::string> frames = peer.Frames();
  ASSERT_GT(frames.size(), before + 2);
  for (size_t i = before; i < frames.size(); ++i) EXPECT_EQ(frames[i].substr(0, 5), "@00RH") << frames[i];
  peer.SetWord('H', 7, 0x4321);
  for (int i = 0; i < 3 && Value("Value3") != 4321; ++i) Exchange("Button8");
  EXPECT_EQ(Value("Value3"), 4321);

  // Switched off: the exchange under way ends and closes the port.
  Click("Button15");
  for (int i = 0; i < 60 && platform::serialIsOpen(1); ++i) {
    AwaitBytes();
    Steps(1);
  }
  EXPECT_FALSE(platform::serialIsOpen(1));

  // The completion flags: four flags, last first, as a number.
  peer.SetWord('G', 2, 1);
  peer.SetWord('G', 4, 1);
  Choose("Combo11", "TC Mot d'état");
  TypeOver("Edit8", "2");
  Steps(1);
  CurrentForm = form;
  SelectFormObject("Text21");
  EXPECT_EQ(GetObjectText(), u"binaire (4 TC)");
  Exchange("Button15");
  EXPECT_EQ(LastFrame().substr(0, 13), "@00RG00020004");
  EXPECT_EQ(Value("Value3"), 101);
  Click("Button15");
  for (int i = 0; i < 60 && platform::serialIsOpen(1); ++i) {
    AwaitBytes();
    Steps(1);
  }
}

TEST_F(TesterPage, FieldsOtherThanHexDigitsAndAPortThatCannotOpenAreRefused) {
  for (const char16_t* bad : {u"1*", u"@1", u"", u"12G"}) {
    TypeOver("Edit8", "100");
    TypeOver("Edit9", QString::fromStdU16String(bad));
    EXPECT_EQ(Exchange("Button14", 2), u"Valeur refusée : chiffres hexadécimaux seulement");
  }
  // A line break cannot be typed into the field, but it can be pasted.
  QGuiApplication::clipboard()->setText("1\r2");
  Click(Widget(form, "Edit7"));
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Exchange("Button13", 2), u"Valeur refusée : chiffres hexadécimaux seulement");
  EXPECT_TRUE(peer.Frames().empty());
  EXPECT_EQ(Value("Value1"), 0);

  Choose("Combo7", "Com2");
  EXPECT_EQ(Exchange("Button8", 2), u"Erreur ouverture port COM2 (/nonexistent/tty) : périphérique absent");
  EXPECT_EQ(Value("Value1"), 0);
  EXPECT_EQ(Value("Value2"), 0);
  Choose("Combo7", "Com1");
  EXPECT_EQ(Exchange("Button8"), u"Commande OK") << "the next request tries again";
}

// A port whose device does not take the settings is named with its device and the settings refused,
// in the user's language: this pseudo-terminal, set to 8 data bits, keeps them when 7 are asked.
TEST_F(TesterPage, APortThatRefusesItsSettingsIsNamedWithThem) {
  EXPECT_EQ(Exchange("Button8"), u"Commande OK");
  Choose("Combo8", "7");
  const std::u16string device = platform::utf8ToWide(peer.Device());
  EXPECT_EQ(Exchange("Button8", 2), u"Erreur ouverture port COM1 (" + device + u") : réglages refusés : 7 bits de données");
  EXPECT_EQ(Value("Value1"), 1) << "nothing sent";
  EXPECT_FALSE(platform::serialIsOpen(1));
  {
    const EnglishDictionary english{{u"Erreur ouverture port %1 (%2) : %3", u"Port open error %1 (%2): %3"},
                                    {u"réglages refusés : %1", u"settings refused: %1"},
                                    {u"%1 bits de données", u"%1 data bits"}};
    EXPECT_EQ(Exchange("Button8", 2), u"Port open error COM1 (" + device + u"): settings refused: 7 data bits");
  }
  Choose("Combo8", "8");
  EXPECT_EQ(Exchange("Button8"), u"Commande OK");
}

// A port that another program holds (the run-time running the project's driver on it) is said so in
// the user's language, and opens once it is free.
TEST_F(TesterPage, APortHeldByAnotherProgramIsSaidSo) {
  const int held = open(peer.Device().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  const std::u16string device = platform::utf8ToWide(peer.Device());
  EXPECT_EQ(Exchange("Button8", 2), u"Erreur ouverture port COM1 (" + device + u") : tenu par un autre programme");
  {
    const DictionaryLanguage english(DICO_LNG, 2);
    ASSERT_TRUE(english.loaded);
    EXPECT_EQ(Exchange("Button8", 2), u"Port open error COM1 (" + device + u"): held by another program");
  }
  EXPECT_TRUE(peer.Frames().empty()) << "nothing sent";
  close(held);
  EXPECT_EQ(Exchange("Button8"), u"Commande OK");
}

TEST_F(TesterPage, ModeChangesAfterTheQuestion) {
  QueuePromptAnswer({AnswerNo});
  Click("Button17");
  Steps(3);
  EXPECT_TRUE(peer.Frames().empty());
  EXPECT_EQ(Exchange("Button17"), u"Commande OK");
  EXPECT_EQ(peer.Mode(), "03");
  EXPECT_EQ(PromptLog().back().caption, QStringLiteral("Run Automate"));
  EXPECT_EQ(Exchange("Button16"), u"Commande OK");
  EXPECT_EQ(peer.Mode(), "00");
  EXPECT_EQ(Exchange("Button18"), u"Commande OK");
  EXPECT_EQ(peer.Mode(), "02");
}

}  // namespace
