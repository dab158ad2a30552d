/*
 * Drives the card page: the typed or detected port, the bit rate, the loop-back test and the bus
 * scan. InitCardPages creates the master, loads the settings, picks ISA or PCI mode and binds the
 * handlers, which pass data on through the shared settings, flags and status. The list and field
 * handlers fill their control on the first pass and later compare its text with the last one shown
 * to notice the user's change; CardPicture redraws the page from the same state. SetCardClock and
 * SetPciRoot must come before InitCardPages, which reads both.
 */
#include <QCoreApplication>
#include <QString>
#include <array>
#include <memory>

#include "tools/profiset/cardpages.h"
#include "tools/profiset/cardsetup.h"
#include "tools/profiset/profisetform.h"
#include "tools/profiset/slavesheet.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engineclock.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr uint32_t Red = 0x0000FF, LightGrey = 0xC0C0C0;

// Index for index in the order of CardSpeeds: "1,5 Mbits" at index 4 stands for 1500000. SpeedList
// relies on this when it reads the user's choice.
const std::array<const char16_t*, 7> SpeedItems = {u"45450 Bauds", u"93750 Bauds", u"187500 Bauds", u"500 Kbauds",
                                                   u"1,5 Mbits",   u"3 Mbits",     u"6 Mbits"};
// The first picture of each switch pair and the port bit it shows.
const std::array<std::pair<const char*, int>, 8> Switches = {{{"Circle1", 6},
                                                              {"Circle11", 5},
                                                              {"Circle14", 7},
                                                              {"Circle16", 8},
                                                              {"Circle18", 9},
                                                              {"Circle20", 10},
                                                              {"Circle7", 3},
                                                              {"Circle9", 4}}};

WindowDpClock windowClock;
// Never null: SetCardClock puts the window clock back when it is given nullptr.
DpClock* masterClock = &windowClock;
std::unique_ptr<DpMaster> master;
std::string pciRoot;
CardResources resources;

CardSettings settings;
// detected is raised by a test or a scan and lowered by AddressList, which then shows
// settings.port instead of reading the list.
bool isaMode = false, forced = false, detected = false;
const char16_t* status = u"";
// What the address fields and the speed list show, to tell the user's changes from the window's own.
std::u16string shownAddress, shownForced, shownSpeed;

HmiForm* form = nullptr;

std::u16string Hex(unsigned value, int digits) {
  return QString("%1").arg(value, digits, 16, QChar('0')).toUpper().toStdU16String();
}

// The message through the dictionary, its values in place.
void Report(const CardMessage& problem) {
  PromptMessage(QString::fromStdU16String(Translate(u"Carte PBK210")),
                QString::fromStdString(TranslateFilled(problem.text, problem.values)),
                MessageBoxOk | MessageBoxInformation);
}

bool Select(const char* name) { return SelectFormObject(name); }

void SetVisible(const char* name, bool visible) {
  if (Select(name)) visible ? ShowObject() : HideObject();
}

void SetVisible(HmiObject* object, bool visible) {
  if (object) object->Widget()->setVisible(visible);
}

// The address list shows the port as three hex digits, added to the list when absent.
void ShowAddress() {
  if (!Select("Combo6")) return;
  // The remembered text equals what the list is given, so AddressList does not take the window's
  // own update for a choice of the user.
  shownAddress = Hex(settings.port, 3);
  if (!ObjectHasItem(shownAddress)) AddComboItem(shownAddress);
  SetComboText(shownAddress);
}

void ShowStatus() {
  if (Select("Text18")) SetObjectText(Translate(status));
}

// The button shows "En Cours" on red while fn runs; its caption and a light grey come back after.
template <typename Fn>
void Busy(const char* button, Fn fn) {
  Select(button);
  const std::u16string caption = GetObjectText();
  SetObjectText(Translate(u"En Cours"));
  SetObjectBackColor(Red);
  // Lets the red caption be painted now, before fn keeps the thread busy.
  QCoreApplication::processEvents();
  fn();
  // fn may have selected another object, as the scan does with ListBox4, so the button is selected
  // again before its caption returns.
  Select(button);
  SetObjectText(caption);
  SetObjectBackColor(LightGrey);
}

void CardTest() {
  // The fault text stands from the start, so the early return and a failed test both leave it;
  // only a passed loop-back replaces it.
  status = FrenchText(u"Défaut Carte");
  const uint16_t port = DetectCardPort(settings, isaMode, forced, resources);
  if (port == 0) {
    // A search that was not allowed is told apart from one that found nothing: only the first asks
    // the user to force the address.
    if (isaMode && !forced && !IsaDetectionAllowed())
      Report({"Les positions des switchs ISA ne sont essayées que sur l'espace de ports simulé, ou quand "
              "DetectionISA de PBK210 vaut 1 : forcez l'adresse.", {}});
    return;
  }
  // The port is kept and saved before the test, so it stays even when the loop-back then fails.
  settings.port = port;
  SaveWindowCardSettings();
  detected = true;
  Busy("Button3", [port] {
    UartPort uart(port);
    if (CardLoopbackTest(uart, settings.speed, *masterClock)) status = FrenchText(u"Carte OK");
  });
}

void ScanButton() {
  if (FirstPassFlag || !ObjectClicked()) return;
  // The scan does no detection of its own: it needs a port already loaded, typed or found by a
  // test.
  if (settings.port == 0) {
    status = FrenchText(u"Défaut Carte");
    return;
  }
  BeginWaitCursor();
  SaveWindowCardSettings();
  status = FrenchText(u"Défaut Carte");
  detected = true;
  Busy("Button4", [] {
    if (Select("ListBox4")) {
      ClearObjectItems();
      AddObjectItem(Translate(u"Début Scan"));
    }
    // The status says "Carte OK" once the UART identified or a station answered.
    const ScanResult scan = ScanBus(*master, settings.port, settings.speed, [](unsigned address, bool answered) {
      if (answered) {
        status = FrenchText(u"Carte OK");
        // Shows the success while the scan is still running instead of waiting for CardPicture's
        // next turn.
        ShowStatus();
        if (Select("ListBox4")) AddObjectItem(QString::number(address).toStdU16String());
      }
      QCoreApplication::processEvents();
    });
    // An identified UART is enough for "Carte OK", even on a bus where no station answered.
    if (scan.uartFound) status = FrenchText(u"Carte OK");
  });
  EndWaitCursor();
}

void TestButton() {
  if (!FirstPassFlag && ObjectClicked()) CardTest();
}

void SpeedList() {
  if (FirstPassFlag) {
    ClearCombo();
    for (const char16_t* item : SpeedItems) AddComboItem(item);
    // A stored speed outside CardSpeeds matches no item and sets no index; settings.speed keeps it
    // until the user picks an item.
    for (size_t i = 0; i < CardSpeeds.size(); ++i)
      if (CardSpeeds[i] == settings.speed) SetObjectItemIndex(int(i));
    shownSpeed = GetComboText();
    return;
  }
  const std::u16string text = GetComboText();
  if (text == shownSpeed) return;
  shownSpeed = text;
  for (size_t i = 0; i < SpeedItems.size(); ++i)
    if (text == SpeedItems[i] && CardSpeeds[i] != settings.speed) {
      // Reached only for a rate that really differs, so picking the current one again does not
      // mark the sheet as modified.
      settings.speed = CardSpeeds[i];
      ProfisetSheet().modified = true;
    }
}

void AddressList() {
  if (FirstPassFlag) {
    ClearCombo();
    for (uint16_t port : IsaCandidatePorts) AddComboItem(Hex(port, 3));
    ShowAddress();
    return;
  }
  // After a test or scan the port in settings wins over the list's text, which may still show an
  // older address. The flag serves once.
  if (detected) {
    detected = false;
    ShowAddress();
    return;
  }
  const std::u16string text = GetComboText();
  if (text == shownAddress) return;
  shownAddress = text;
  // A text that is no port base leaves the port as it was.
  if (isaMode)
    if (auto port = ParsePortText(QString::fromStdU16String(text).toStdString())) settings.port = *port;
}

void ForcedAddress() {
  if (FirstPassFlag) {
    // "$" and four digits, such as "$0300", is a form that ParsePortText reads back.
    shownForced = u"$" + Hex(settings.port, 4);
    SetObjectText(shownForced);
    return;
  }
  const std::u16string text = GetObjectText();
  if (text == shownForced) return;
  shownForced = text;
  if (auto port = ParsePortText(QString::fromStdU16String(text).toStdString())) settings.port = *port;
}

// The flag makes CardPicture swap the address list for the edit field, and DetectCardPort return
// the port in settings without probing.
void ForceSwitch() {
  if (!FirstPassFlag) forced = IsObjectChecked();
}

// The page's pictures and fields follow the card state.
void CardPicture() {
  for (const auto& [name, bit] : Switches) {
    HmiObject* first = FindFormComponent(form, name);
    if (!first) continue;
    // Port 0x300 has bits 8 and 9 set, so Circle16 and Circle18 show their first picture and the
    // six other pairs their second. In PCI mode both pictures of a pair are hidden.
    const bool set = (settings.port >> bit) & 1;
    SetVisible(first, isaMode && set);
    SetVisible(first->GroupNext, isaMode && !set);
  }
  SetVisible("Rectang2", isaMode);
  SetVisible("Text14", isaMode);
  SetVisible("Text16", !forced);
  SetVisible("Combo6", isaMode && !forced);
  SetVisible("Edit2", forced);
  SetVisible("Text24", !isaMode);
  if (HmiObject* shade = FindFormComponent(form, "Shade6")) {
    SetVisible(shade, !isaMode);
    SetVisible(shade->GroupNext, !isaMode);
    // shade becomes the current object so that the selection steps on from it and the port is
    // written to the next object of the group.
    CurrentObject = shade;
    if (SelectNextInGroup()) SetObjectText(u"$" + Hex(settings.port, 4));
  }
  ShowStatus();
}

void Bind(ObjectList& objects, HandlerList& handlers, const char* name, void (*handler)(), int mode = EventAlways) {
  BindObjectEvent(objects, handlers, form, name, handler, mode);
}

}  // namespace

uint32_t WindowDpClock::Now() { return GetEngineClock().Milliseconds(); }

void WindowDpClock::Pause(uint32_t ms) {
  const uint32_t start = Now();
  // Messages are handled at least once even for 0 ms, and the unsigned difference stays right when
  // the millisecond count wraps.
  do GetEngineClock().WaitForMessages();
  while (Now() - start < ms);
}

void SetCardClock(DpClock* c) { masterClock = c ? c : &windowClock; }

void SetPciRoot(const std::string& root) { pciRoot = root; }

void InitCardPages(HmiForm* f, ObjectList& objects, HandlerList& handlers) {
  form = f;
  // The master keeps a reference to the clock in force now; a later SetCardClock would change what
  // CardClock returns but not the master's clock.
  master = std::make_unique<DpMaster>(*masterClock);
  master->SetReporter(Report);
  // Back to port 0 and 1500000 bit/s, so a reopened page does not inherit earlier values where the
  // registry gives none.
  settings = CardSettings();
  std::vector<CardMessage> problems;
  LoadCardSettings(settings, problems);
  for (const CardMessage& p : problems) Report(p);
  resources = pciRoot.empty() ? CardResources() : CardResources(pciRoot);
  // Without a PCI card the page works in ISA mode; the choice holds until the next InitCardPages.
  isaMode = !FindPciCardPort(resources);
  forced = detected = false;
  status = u"";
  Bind(objects, handlers, "Button3", TestButton);
  Bind(objects, handlers, "Button4", ScanButton, EventTick500);
  Bind(objects, handlers, "Combo5", SpeedList);
  Bind(objects, handlers, "Combo6", AddressList);
  Bind(objects, handlers, "Edit2", ForcedAddress);
  Bind(objects, handlers, "Switch2", ForceSwitch);
  Bind(objects, handlers, "Text18", CardPicture);
  BindTestPage(f, objects, handlers);
}

// After this and until the next InitCardPages there is no master, so CardMaster must not be
// called.
void FreeCardPages() {
  ResetTestPage();
  master.reset();
  form = nullptr;
}

DpMaster& CardMaster() { return *master; }
DpClock& CardClock() { return *masterClock; }
uint16_t CardPort() { return settings.port; }

void SaveWindowCardSettings() {
  if (!SaveCardSettings(settings)) Report({"Les réglages de la carte ne peuvent pas être écrits dans le registre.", {}});
}
