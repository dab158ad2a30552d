// The pages "Carte PBK210" and "Test Communications" offscreen, with the 16C950 model at 0x2A8 of the
// simulated port space and scripted DP slaves on its line: the switch pictures and address fields, the
// card test, the bus scan and the exchange grid.
#include <QTimer>

#include "pascal/machine/portspace.h"
#include "platform/registry.h"
#include "tools/profiset/cardpages.h"
#include "tools/profiset/dp/tests/scriptedbus.h"
#include "tools/profiset/tests/form/profisetwindow.h"

namespace {

using profiset_test::WriteBytes;

const char* const CardKey = "SOFTWARE\\BREVANE\\PBK210";
constexpr uint16_t Base = 0x2A8;

// The master's clock on the engine's fake clock; every turn of a wait loop is a millisecond.
class StepClock : public WindowDpClock {
 public:
  explicit StepClock(FakeClock& fake) : fake_(fake) {}
  void Poll() override {
    ++fake_.now;
    if (onPoll) std::exchange(onPoll, nullptr)();
  }
  std::function<void()> onPoll;

 private:
  FakeClock& fake_;
};

class CardPages : public profiset_test::ProfisetWindow {
 protected:
  void SetUp() override {
    ProfisetWindow::SetUp();
    std::string error;
    ASSERT_TRUE(OpenPortDevice(error)) << error;
    AttachSimulatedUart(Base, &uart);
    SetCardClock(&stepClock);
    platform::regWriteString(CardKey, "Adresse", "680");
    platform::regWriteString(CardKey, "Speed", "187500");
  }
  void TearDown() override {
    ProfisetWindow::TearDown();
    SetCardClock(nullptr);
    AttachSimulatedUart(0, nullptr);
  }
  void ShowPage(int page) {
    dynamic_cast<PageControlWidget*>(Object("Window1"))->setCurrentIndex(page);
    Steps(2);
  }
  bool Shown(const char* name) { return !Object(name)->Widget()->isHidden(); }
  std::u16string Text(const char* name) {
    CurrentForm = form;
    SelectFormObject(name);
    return GetObjectText();
  }
  void Type(const char* name, const std::u16string& text) {
    CurrentForm = form;
    ASSERT_TRUE(SelectFormObject(name));
    SetObjectText(text);
    Steps(1);
  }
  std::vector<std::u16string> Items(const char* name) {
    CurrentForm = form;
    SelectFormObject(name);
    std::vector<std::u16string> items;
    for (int i = 0; i < GetObjectItemCount(); ++i) items.push_back(GetObjectItemText(i));
    return items;
  }
  // The colour of the window's picture at the centre of an object.
  QColor PixelAt(const QImage& shot, const char* name) {
    QWidget* w = Object(name)->Widget();
    return shot.pixelColor(w->mapTo(form, w->rect().center()));
  }
  std::string Setting(const char* name) {
    std::string value;
    platform::regReadString(CardKey, name, value);
    return value;
  }

  ScriptedBus bus;
  Uart950 uart{&bus};
  StepClock stepClock{clock};
};

TEST_F(CardPages, SwitchPicturesAndTypedAddresses) {
  Open();
  ShowPage(1);
  // 0x2A8: of the bits 3 to 10, bits 3, 5, 7 and 9 are set.
  const std::vector<std::pair<const char*, bool>> firsts = {{"Circle7", true},   {"Circle9", false}, {"Circle11", true},
                                                            {"Circle1", false},  {"Circle14", true}, {"Circle16", false},
                                                            {"Circle18", true},  {"Circle20", false}};
  for (const auto& [name, on] : firsts) {
    EXPECT_EQ(Shown(name), on) << name;
    EXPECT_EQ(Object(name)->GroupNext->Widget()->isHidden(), on) << name;
  }
  EXPECT_TRUE(Shown("Rectang2") && Shown("Combo6") && Shown("Text16"));
  EXPECT_FALSE(Shown("Edit2") || Shown("Text24") || Shown("Shade6"));
  EXPECT_EQ(Text("Combo6"), u"2A8");
  EXPECT_EQ(Text("Combo5"), u"187500 Bauds");
  EXPECT_EQ(Items("Combo6").size(), 65u);

  QImage shot = form->grab().toImage();
  shot.save(QString(SCREENSHOT_DIR) + "/profiset-card.png");
  EXPECT_EQ(PixelAt(shot, "Circle7"), QColor(0, 128, 0));  // bit 3 on
  EXPECT_EQ(PixelAt(shot, "Circle2"), QColor(192, 0, 0));  // bit 6 off

  struct Case {
    const char16_t* typed;
    uint16_t port;
  };
  for (const Case& c : {Case{u"$300", 0x300}, Case{u"2a8", 0x2A8}, Case{u"zz", 0x2A8}, Case{u"$FFFF", 0x2A8}}) {
    Type("Combo6", c.typed);
    EXPECT_EQ(CardPort(), c.port);
  }
  Type("Combo6", u"300");
  EXPECT_TRUE(Shown("Circle16") && Shown("Circle18") && !Shown("Circle7"));

  // Speeds: one of the items sets the bit rate and marks the table modified; another text does not.
  Type("Combo5", u"19200 Bauds");
  EXPECT_FALSE(ProfisetSheet().modified);
  Type("Combo5", u"6 Mbits");
  EXPECT_TRUE(ProfisetSheet().modified);
  SaveWindowCardSettings();
  EXPECT_EQ(Setting("Speed"), "6000000");
  EXPECT_EQ(Setting("Adresse"), "768");

  // Forced address: its own field, the address list hidden.
  CurrentForm = form;
  SelectFormObject("Switch2");
  CheckObject();
  Steps(1);
  EXPECT_TRUE(Shown("Edit2"));
  EXPECT_FALSE(Shown("Combo6") || Shown("Text16"));
  Type("Edit2", u"3e8");
  EXPECT_EQ(CardPort(), 0x3E8);
  Type("Edit2", u"$12G");
  EXPECT_EQ(CardPort(), 0x3E8);
}

TEST_F(CardPages, PciCardShowsItsPortInPlaceOfTheSwitches) {
  const QString root = project.filePath("pci");
  const QString device = root + "/0000:03:00.0";
  ASSERT_TRUE(QDir().mkpath(device));
  WriteBytes((device + "/vendor").toStdString(), "0x10b5\n");
  WriteBytes((device + "/device").toStdString(), "0x9050\n");
  WriteBytes((device + "/class").toStdString(), "0x078000\n");
  WriteBytes((device + "/irq").toStdString(), "11\n");
  WriteBytes((device + "/resource").toStdString(), "0x00000000000002a8 0x00000000000002af 0x0000000000040101\n");
  platform::regWriteString("SOFTWARE\\BREVANE\\DEVICES", "VEN_10B5&DEV_9050", "Profibus Card PBK210 PCI Brevane");
  platform::regDeleteValue(CardKey, "Adresse");
  SetPciRoot(root.toStdString());
  Open();
  SetPciRoot("");
  ShowPage(1);
  EXPECT_TRUE(Shown("Shade6") && Shown("Text23") && Shown("Text24"));
  EXPECT_FALSE(Shown("Rectang2") || Shown("Combo6") || Shown("Circle7") || Shown("Circle8"));
  EXPECT_EQ(Text("Text23"), u"$0000");  // no port until a test finds the card
  Click("Button3");
  EXPECT_EQ(Text("Text18"), u"Carte OK");
  EXPECT_EQ(Text("Text23"), u"$02A8");
  EXPECT_EQ(Setting("Adresse"), "680");
  platform::regDeleteValue("SOFTWARE\\BREVANE\\DEVICES", "VEN_10B5&DEV_9050");
}

TEST_F(CardPages, CardTestAndBusScan) {
  bus.slaves[3] = {};
  bus.slaves[7] = {};
  Open();
  ShowPage(1);
  Click("Button3");
  EXPECT_EQ(Text("Text18"), u"Carte OK");
  EXPECT_EQ(Text("Button3"), u"Test Carte");
  EXPECT_EQ(bus.telegrams, 0u);  // the loop-back test stays on the card

  // The scan runs on the 500 ms tick and processes the window's events between addresses.
  unsigned telegramsWhenEventsRan = 0;
  stepClock.onPoll = [&] { QTimer::singleShot(0, [&] { telegramsWhenEventsRan = bus.telegrams; }); };
  QTest::mouseClick(Object("Button4")->Widget(), Qt::LeftButton);
  clock.pause = 600;
  Steps(2);
  EXPECT_EQ(Items("ListBox4"), (std::vector<std::u16string>{u"Début Scan", u"3", u"7"}));
  EXPECT_EQ(Text("Text18"), u"Carte OK");
  EXPECT_GT(telegramsWhenEventsRan, 0u);
  EXPECT_LT(telegramsWhenEventsRan, bus.telegrams);
  EXPECT_EQ(Setting("Adresse"), "680");
  QImage shot = form->grab().toImage();
  shot.save(QString(SCREENSHOT_DIR) + "/profiset-scan.png");

  // No card: detection finds no UART; the scan at the stored port finds nothing that answers.
  AttachSimulatedUart(0, nullptr);
  Click("Button3");
  EXPECT_EQ(Text("Text18"), u"Défaut Carte");
  QTest::mouseClick(Object("Button4")->Widget(), Qt::LeftButton);
  clock.pause = 600;
  Steps(2);
  EXPECT_EQ(Items("ListBox4"), (std::vector<std::u16string>{u"Début Scan"}));
  EXPECT_EQ(Text("Text18"), u"Défaut Carte");
}

class TestPage : public CardPages {
 protected:
  // Station 2: a head with 2 input bytes and 1 output byte.
  void WriteStation(int inputs, int outputs) {
    SlaveTable table{};
    SlaveRecord& head = table.Row(1);
    head.SetStation(2);
    head.SetHead(true);
    head.SetIdentNumber(0x1234);
    head.SetConfigText("$11,$20");
    head.SetInputs(inputs);
    head.SetOutputs(outputs);
    ASSERT_TRUE(SaveSlaveTable(SlaveTablePath(ProjectFolder), table));
  }
  std::u16string Cell(int col, int row) {
    CurrentForm = form;
    SelectFormObject("Window8");
    return GetCellText(col, row);
  }
  void SetCell(int col, int row, const std::u16string& text) {
    CurrentForm = form;
    SelectFormObject("Window8");
    SetCellText(col, row, text);
  }
  void Check(const char* name) {
    CurrentForm = form;
    SelectFormObject(name);
    CheckObject();
    Steps(2);
  }
  // Station 2 with the inputs 5 and 255 and one output byte, exchanged at 1.5 Mbit/s from the test page:
  // its grid.
  TQlGrid* StartExchange() {
    bus.slaves[2].inputs = {0x05, 0xFF};
    platform::regWriteString(CardKey, "Speed", "1500000");
    WriteStation(2, 1);
    Open();
    ShowPage(2);
    Click("Button9");
    return dynamic_cast<TQlGrid*>(Object("Window8"));
  }
  long double Value(const char* name) {
    CurrentForm = form;
    SelectFormObject(name);
    return GetObjectValue();
  }
};

TEST_F(TestPage, GridExchangesAndShowsTheBytesInEachFormat) {
  TQlGrid* grid = StartExchange();
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->ColCount(), 7);
  EXPECT_EQ(Cell(2, 0), u"Bytes en Emission et Réception");
  // Three rows, the first with a grey station cell.
  EXPECT_EQ(Cell(0, 1) + Cell(0, 2) + Cell(0, 3) + Cell(0, 4), u"222");
  EXPECT_EQ(Cell(1, 1) + Cell(1, 2) + Cell(1, 3), u"InputInputOutPut");
  EXPECT_EQ(grid->OwnColor(0, 1), 0xC0C0C0u);
  EXPECT_EQ(grid->OwnColor(0, 2), 0xFFFFFFu);
  EXPECT_EQ(Cell(3, 3), u"Ok");
  EXPECT_EQ(Cell(2, 1), u"5");
  EXPECT_EQ(Cell(2, 2), u"255");

  SetCell(2, 3, u"255");
  Steps(1);
  EXPECT_EQ(bus.slaves[2].outputs, (std::vector<uint8_t>{255}));
  Check("Switch5");  // hexadecimal
  EXPECT_EQ(Cell(2, 3), u"FF");
  EXPECT_EQ(Cell(2, 2), u"FF");
  EXPECT_EQ(Cell(2, 1), u"05");
  Check("Switch3");  // binary
  EXPECT_EQ(Cell(2, 3), u" 11111111");
  EXPECT_EQ(Cell(2, 1), u" 00000101");
  SetCell(2, 3, u"1111 0000");
  Steps(1);
  EXPECT_EQ(bus.slaves[2].outputs, (std::vector<uint8_t>{240}));
  SetCell(2, 3, u"12");  // not binary: the byte kept
  Steps(1);
  EXPECT_EQ(bus.slaves[2].outputs, (std::vector<uint8_t>{240}));
  EXPECT_EQ(Cell(2, 3), u" 11110000");
  EXPECT_GT(Value("Value1"), 3);

  // The station signals a diagnostic: its bitmap and the extended record's bytes on its last row.
  bus.slaves[2].exchangeFc = 0x0A;
  bus.slaves[2].diagStatus = 0x02;
  bus.slaves[2].extDiag = {0xAA, 0xBB};
  Steps(1);
  EXPECT_EQ(Cell(5, 3), u"DEFAUT");
  EXPECT_EQ(grid->KindOf(5, 3), CellKind::Bitmap);
  EXPECT_EQ(Cell(6, 3), u"$34,$12,$02,$AA,$BB");
  QImage shot = form->grab().toImage();
  shot.save(QString(SCREENSHOT_DIR) + "/profiset-test.png");

  // Off by the key F1: no more passes.
  QTest::keyPress(Object("Window8")->Widget(), Qt::Key_F1);
  Steps(1);
  QTest::keyRelease(Object("Window8")->Widget(), Qt::Key_F1);
  Steps(1);
  const long double passes = Value("Value1");
  Steps(3);
  EXPECT_EQ(Value("Value1"), passes);
}

// A cell typed into as soon as it is clicked, before the window's next pass (a quick hand, or any on a
// busy machine), follows the clicked cell's rule: an output byte clicked from an input byte takes every
// key, and the byte goes to the station; the row's type clicked from it takes none.
TEST_F(TestPage, ACellTypedAsSoonAsClickedFollowsItsOwnRule) {
  TQlGrid* grid = StartExchange();
  ClickCell(grid, 2, 2);
  TypeAsSoonAsClicked(grid, 2, 3, "7");
  Steps(1);
  EXPECT_EQ(Cell(2, 3), u"7");
  EXPECT_EQ(bus.slaves[2].outputs, (std::vector<uint8_t>{7}));
  TypeAsSoonAsClicked(grid, 1, 3, "x");
  Steps(1);
  EXPECT_EQ(Cell(1, 3), u"OutPut");
}

TEST_F(TestPage, ASilentStationShowsErrorAndCountsThem) {
  bus.slaves[2].silent = true;
  WriteStation(1, 0);
  Open();
  ShowPage(2);
  Click("Button9");
  EXPECT_EQ(Cell(3, 1), u"Error");
  const int errors = std::stoi(QString::fromStdU16String(Cell(4, 1)).toStdString());
  Steps(2);
  EXPECT_EQ(std::stoi(QString::fromStdU16String(Cell(4, 1)).toStdString()), errors + 2);
}

TEST_F(TestPage, StationsPastTheTestBuffersAreNotExchangedAndSaySo) {
  // 16 stations of 128 inputs: the last one ends past the 2000 input bytes.
  SlaveTable table{};
  for (int s = 1; s <= 16; ++s) {
    table.Row(s).SetStation(s);
    table.Row(s).SetHead(true);
    table.Row(s).SetConfigText("$10");
    table.Row(s).SetInputs(128);
    bus.slaves[unsigned(s)].inputs.assign(128, uint8_t(s));
  }
  ASSERT_TRUE(SaveSlaveTable(SlaveTablePath(ProjectFolder), table));
  platform::regWriteString(CardKey, "Speed", "1500000");
  Open();
  ShowPage(2);
  Click("Button9");
  const unsigned before = bus.slaves[16].requests;
  Steps(1);
  EXPECT_EQ(Cell(3, 15 * 128), u"Ok");
  EXPECT_EQ(Cell(2, 15 * 128), u"15");
  EXPECT_EQ(Cell(3, 16 * 128), u"-");
  EXPECT_EQ(Cell(6, 16 * 128), u"Hors des tampons de test (2000 octets)");
  EXPECT_EQ(Cell(2, 16 * 128), u"");
  EXPECT_EQ(bus.slaves[16].requests, before);
}

TEST_F(CardPages, SettingsThatAreNoNumbersKeepTheDefaultsWithAMessage) {
  platform::regWriteString(CardKey, "Adresse", "2A8");
  platform::regWriteString(CardKey, "Speed", "vite");
  Open();
  EXPECT_EQ(CardPort(), 0);
  ShowPage(1);
  EXPECT_EQ(Text("Combo5"), u"1,5 Mbits");
  std::vector<QString> messages;
  for (const PromptRequest& r : PromptLog())
    if (r.text.contains("PBK210")) messages.push_back(r.text);
  EXPECT_EQ(messages, (std::vector<QString>{u"PBK210 Adresse \"2A8\" : valeur refusée, la précédente est gardée"_qs,
                                            u"PBK210 Speed \"vite\" : valeur refusée, la précédente est gardée"_qs}));
}

TEST_F(TestPage, AToggleDuringTheMastersPauseWaitsForItToReturn) {
  bus.slaves[2].inputs = {0x05, 0xFF};
  WriteStation(2, 1);
  Open();
  ShowPage(2);
  // The click lands while the master pauses in the first pass: that pass still serves the station.
  clock.onWait = [&](int) {
    clock.onWait = nullptr;
    QTest::mouseClick(Object("Button9")->Widget(), Qt::LeftButton);
  };
  QTest::mouseClick(Object("Button9")->Widget(), Qt::LeftButton);
  Steps(1);
  EXPECT_EQ(Cell(3, 3), u"Ok");
  EXPECT_EQ(Cell(2, 1), u"5");
  Steps(2);
  const long double passes = Value("Value1");
  Steps(2);
  EXPECT_EQ(Value("Value1"), passes);  // switched off after the pass
}

}  // namespace
