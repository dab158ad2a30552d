// Building forms from descriptions: objects and their parents, radio chains, run-time components,
// missing descriptions and classes, icons, skins and menu strips.
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QWindow>

#include "harness.h"
#include "unit32/controls/tsimple.h"
#include "unit32/controls/tvedit.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/component.h"
#include "unit32/engine/formmenu.h"
#include "unit32/engine/objecttoggle.h"
#include "unit32/engine/skin.h"
#include "unit32/engine/transfer.h"
#include "unit32/figures/fbase.h"
#include "unit32/forms/componentdata.h"
#include "unit32/forms/formstream.h"

namespace {

using LoadFormTest = EngineTest;

// The top-level window count is taken before the call, so a window made and then abandoned would
// be noticed even with the form pointer still null.
TEST_F(LoadFormTest, MissingDescriptionCreatesNoWindow) {
  HmiForm* form = nullptr;
  size_t windows = QApplication::topLevelWidgets().size();
  EXPECT_FALSE(LoadForm("NOSUCHFORM", 0, form));
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

TEST_F(LoadFormTest, CutDescriptionFromDiskKeepsTheObjectsReadBeforeTheCut) {
  QFile resource(":/forms/SAMPLE");
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  QByteArray bytes = resource.readAll();
  QTemporaryDir dir;
  QFile cut(dir.filePath("Broken.Syn"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // The cut falls after 234 + 136 + 129 = 499 bytes of whole data, so 50 bytes of the third record
  // remain. Title and Label1 are complete; Edit1 is the record that can't be finished.
  cut.write(bytes.left(234 + 136 + 129 + 50));  // the header, two records and part of the third
  cut.close();
  // The cut raises one message, so a responder has to be in place before the load to give it a
  // default answer. PromptLog then holds the caption and text checked below.
  SetPromptResponder([](const PromptRequest&) { return PromptAnswer{}; });
  HmiForm* form = nullptr;
  // A cut description still counts as loaded: the result is true and the form keeps what was read.
  // The name is given without its .Syn extension.
  ASSERT_TRUE(LoadForm(dir.filePath("Broken").toStdString(), 0, form));
  EXPECT_TRUE(FindFormComponent(form, "Title"));
  EXPECT_TRUE(FindFormComponent(form, "Label1"));
  EXPECT_FALSE(FindFormComponent(form, "Edit1"));
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_TRUE(PromptLog()[0].caption.startsWith("Bad File") || PromptLog()[0].caption.startsWith("BadFile"))
      << PromptLog()[0].caption.toStdString();
  EXPECT_TRUE(PromptLog()[0].text.startsWith("Error form stream ends")) << PromptLog()[0].text.toStdString();
  // The form came straight from LoadForm, not through Unit, and the test deletes it itself.
  delete form;
}

TEST_F(LoadFormTest, HeaderMakesTheWindow) {
  FormUnit& unit = Unit("DIALOG");
  HmiForm* form = unit.form;
  EXPECT_EQ(form->Name(), "DIALOG");
  EXPECT_EQ(form->windowTitle(), "Dialogue");
  EXPECT_EQ(form->size(), QSize(200, 100));
  EXPECT_EQ(form->pos(), QPoint(40, 40));
  EXPECT_TRUE(form->DialogFlag);
  EXPECT_FALSE(form->isVisible());  // forms load hidden
  EXPECT_EQ(form->Client()->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(MainHMIForm, form);  // the first form is the main form
}

// The program's other windows show owned by its main window, and wide enough for their whole caption;
// a fixed window stays fixed at its new width.
TEST_F(LoadFormTest, ShownWindowsAreOwnedByTheMainWindowAndHoldTheirCaption) {
  // CYCLE has to be loaded before DIALOG, because the first form loaded becomes the main form and
  // so the owner expected below.
  HmiForm* main = Unit("CYCLE").form;
  HmiForm* dialog = Unit("DIALOG").form;
  main->show();
  ShowFormByName("DIALOG");
  // Qt gives a widget a window handle only once its native window exists, so this check guards the
  // dereference on the next line.
  ASSERT_TRUE(dialog->windowHandle());
  EXPECT_EQ(dialog->windowHandle()->transientParent(), main->windowHandle());
  EXPECT_EQ(dialog->windowType(), Qt::Dialog);
  EXPECT_EQ(main->windowType(), Qt::Window);
  EXPECT_EQ(dialog->width(), 200) << "its caption fits";

  // The form is hidden and given a longer caption, then shown again by name, so its width has to
  // be fitted to the caption at each such showing and not just when the form loads.
  dialog->hide();
  dialog->setWindowTitle("Modèles de Variables Disponibles");
  ShowFormByName("DIALOG");
  EXPECT_GE(dialog->width(), CaptionWidth(dialog->windowTitle()));
  // Equal minimum and maximum widths are how Qt expresses a width that can't be resized, so both
  // limits have to move together when the window widens.
  EXPECT_EQ(dialog->minimumWidth(), dialog->maximumWidth()) << "a fixed border stays fixed";
}

TEST_F(LoadFormTest, ParentsChainsAndAnUnregisteredClass) {
  // PARTS names a class that isn't registered, which raises a message while the form loads. The
  // responder must therefore be set before Unit is called.
  SetPromptResponder([](const PromptRequest&) { return PromptAnswer{}; });
  FormUnit& unit = Unit("PARTS");
  HmiForm* form = unit.form;

  // The parent name in another case finds the Window, and the edit lands inside it.
  auto* window = dynamic_cast<TSimple*>(FindFormComponent(form, "Window1"));
  auto* edit = dynamic_cast<TVEdit*>(FindFormComponent(form, "EDIT1"));
  ASSERT_TRUE(window && edit);
  // A contained object is parented to the container's ChildArea and not to its Widget, so the
  // geometry checked below is relative to that area.
  EXPECT_EQ(edit->parentWidget(), window->ChildArea());
  EXPECT_EQ(edit->text(), "inside");
  EXPECT_EQ(edit->geometry(), QRect(5, 5, 95, 20));

  // An unknown parent: the object exists but never shows.
  HmiObject* orphan = FindFormComponent(form, "Orphan");
  // The missing parent costs the object its visibility but not its place in the form: it can still
  // be found by name.
  ASSERT_TRUE(orphan);
  EXPECT_TRUE(orphan->Widget()->isHidden());

  // Radio chains in creation order, for both group numbers.
  HmiObject* r1 = FindFormComponent(form, "Radio1");
  HmiObject* r2 = FindFormComponent(form, "Radio2");
  HmiObject* r3 = FindFormComponent(form, "Radio3");
  HmiObject* label = FindFormComponent(form, "Label");
  EXPECT_EQ(r1->GroupPrevious, nullptr);
  EXPECT_EQ(r1->GroupNext, r2);
  EXPECT_EQ(r2->GroupNext, r3);
  EXPECT_EQ(r3->GroupPrevious, r2);
  EXPECT_EQ(r3->GroupNext, nullptr);
  // Radio2 belongs to two chains at once: Radio1, Radio2, Radio3 through the first pair of links,
  // and Label, Radio2 through the second. Neither chain disturbs the other.
  EXPECT_EQ(label->Group2Next, r2);
  EXPECT_EQ(r2->Group2Previous, label);
  EXPECT_EQ(FindFormComponent(form, "Lonely")->GroupNext, nullptr);

  // The class is not registered: a message names it, the objects before it stay, the rest is not made.
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "PARTS");
  EXPECT_EQ(PromptLog()[0].text, "StatusB Not Found");
  EXPECT_TRUE(FindFormComponent(form, "Grip"));
  EXPECT_FALSE(FindFormComponent(form, "After"));
}

// A component that reads its stream data through its class's layout.
class TestBar : public Component {
public:
  TestBar() : Component("SProgressB") {}
  void Load(FormReader& in) override {
    // The base class loads first, then the class's own data is taken from the same reader. The
    // layout must consume that data exactly, or the next record in the form would be read from the
    // wrong position.
    Component::Load(in);
    // The schema is dereferenced unchecked, so a layout has to exist under this name before a form
    // with such a component is loaded.
    ComponentData data = ReadComponentData(in, *FindComponentSchema("SProgressB"));
    max = int(data.integer("BarMax"));
    step = int(data.integer("BarStep"));
  }
  void Run() override {
    ++runs;
    // CurrentForm is noted at each step, which lets the test see that a component runs with its
    // own form as the current one.
    runForm = CurrentForm;
  }
  int max = 0, step = 0, runs = 0;
  HmiForm* runForm = nullptr;
};

// A component that takes itself out of the cycle.
class TestList : public Component {
public:
  TestList() : Component("ListView") {}
  void Load(FormReader& in) override {
    Component::Load(in);
    lines = ReadComponentData(in, *FindComponentSchema("ListView")).list("Lines");
    // Clearing Active at the end of loading keeps the object out of the active list, so Run is
    // never reached in the test and runs stays 0.
    Active = 0;
  }
  void Run() override { ++runs; }
  std::vector<std::string> lines;
  int runs = 0;
};

TEST_F(LoadFormTest, RunTimeComponentsLoadTheirDataAndActiveOnesRun) {
  // Classes have to be registered before the form is loaded, since the loader makes each component
  // through the factory registered for its class.
  RegisterRunClass("SProgressB", "ProgresB", 145, [] { return std::unique_ptr<Component>(new TestBar); });
  // Had this second registration replaced the first, the alias would read AGAIN and the null
  // factory could make no TestBar for the form below.
  RegisterRunClass("sprogressb", "again", 1, nullptr);  // one entry per name
  RegisterRunClass("ListView", "CListV", 145, [] { return std::unique_ptr<Component>(new TestList); });
  // The lookup ignores case, and the alias given as ProgresB is stored in capitals.
  EXPECT_EQ(FindRunClassEntry("SPROGRESSB")->Alias, "PROGRESB");

  FormUnit& unit = Unit("COMPONENTS");
  auto* bar = dynamic_cast<TestBar*>(FindFormComponent(unit.form, "Bar")->RunObject.get());
  auto* list = dynamic_cast<TestList*>(FindFormComponent(unit.form, "List")->RunObject.get());
  ASSERT_TRUE(bar && list);
  EXPECT_EQ(bar->max, 250);
  EXPECT_EQ(bar->step, 7);
  EXPECT_TRUE(bar->Loaded);
  EXPECT_EQ(bar->runs, 1);  // its first step ran while the form loaded
  EXPECT_EQ(list->lines, (std::vector<std::string>{"Nom", "Valeur"}));
  EXPECT_EQ(list->runs, 0);
  // Two components were loaded but only the bar is listed, because the list cleared its Active
  // field in Load.
  ASSERT_EQ(ActiveObjects().size(), 1u);
  EXPECT_TRUE(FindFormComponent(unit.form, "Last"));  // the records after the data read in step
  EXPECT_EQ(FindRunClassEntry("ListView")->UseCount, 1);

  // One more pass over the active objects takes the bar from the 1 run made during loading to 2.
  unit.form->show();
  RunActiveObjects();
  EXPECT_EQ(bar->runs, 2);
  EXPECT_EQ(bar->runForm, unit.form);

  delete unit.form;  // the components go with their objects
  // Deleting the form destroys its objects, and each object owns its component through RunObject.
  // The counts falling to 0 and the empty active list show that nothing still refers to them.
  EXPECT_EQ(FindRunClassEntry("ListView")->UseCount, 0);
  EXPECT_EQ(FindRunClassEntry("ListView")->InUse, 0);
  EXPECT_TRUE(ActiveObjects().empty());
}

// Components of classes registered in bulk.
class TestCurve : public Component {
public:
  TestCurve() : Component("TrendCurve") {}
};

TEST_F(LoadFormTest, ClassesRegisteredInBulkTakeTheirOwnNamesAndKind107) {
  // Splitter is registered singly first, with kind 145 and no factory, so the bulk list that
  // follows meets a name already taken.
  RegisterRunClass("Splitter", "CSplit", 145, nullptr);
  // The factory is kept in a variable so that the very same value can be compared with the one
  // stored in the entry.
  ComponentFactory curve = [] { return std::unique_ptr<Component>(new TestCurve); };
  RegisterRunClassList({{"TrendCurve", curve}, {"Splitter", curve}});
  const RunClassEntry* entry = FindRunClassEntry("trendcurve");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->Name, "TRENDCURVE");
  EXPECT_EQ(entry->Alias, "");
  EXPECT_EQ(entry->Kind, 107);
  EXPECT_EQ(entry->Factory, curve);
  EXPECT_EQ(FindRunClassEntry("Splitter")->Kind, 145) << "a registered name keeps its entry";
  EXPECT_EQ(FindRunClassEntry("Splitter")->Factory, nullptr);

  // The factory does nothing but construct the object, so it is the Component base, given the
  // class name, that raises the counts; destroying the object lowers them again.
  std::unique_ptr<Component> made = entry->Factory();
  EXPECT_EQ(entry->UseCount, 1);
  EXPECT_EQ(entry->InUse, 1);
  made.reset();
  EXPECT_EQ(entry->UseCount, 0);
}

// The order of loading matters: ICONA brings the icon, and the two forms loaded after it take the
// same one.
TEST_F(LoadFormTest, FormsWithoutIconTakeTheLastIconLoaded) {
  FormUnit& a = Unit("ICONA");
  FormUnit& b = Unit("ICONB");
  FormUnit& c = Unit("ICONC");
  QImage icon = a.form->windowIcon().pixmap(1, 1).toImage();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.pixelColor(0, 0), QColor(Qt::red));
  // Equal cache keys mean that the icons share the same data, a stricter test than comparing their
  // pixels.
  EXPECT_EQ(b.form->windowIcon().cacheKey(), a.form->windowIcon().cacheKey());
  EXPECT_EQ(c.form->windowIcon().cacheKey(), a.form->windowIcon().cacheKey());
}

// Encodes the picture as a complete BMP file in memory, headers included, so a test can feed it to
// the skin code or alter single header bytes. The buffer must be open for writing before the image
// is saved to it.
QByteArray Bitmap(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

TEST_F(LoadFormTest, SkinGivesTheWindowTheShapeOfTheBitmap) {
  QImage disc(40, 30, QImage::Format_RGB32);
  disc.fill(Qt::magenta);
  // The disc is centred on (20, 15) with radius 10. Its leftmost pixel is (10, 15), as 10 x 10 =
  // 100 still satisfies the condition, while (9, 15) gives 121 and stays magenta.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x - 20) * (x - 20) + (y - 15) * (y - 15) <= 100) disc.setPixelColor(x, y, Qt::white);
  QByteArray bmp = Bitmap(disc);
  // Byte 28 of a BMP file is the low byte of its bits per pixel. The assertion makes sure that the
  // later change to 16 alters the field intended.
  ASSERT_EQ(uint8_t(bmp[28]), 24);
  // The region lies one pixel right and down of the picture, so each point tested is the picture's
  // pixel plus (1, 1): (10, 16) stands for pixel (9, 15), just outside the disc.
  QRegion region = SkinRegion(bmp);
  EXPECT_TRUE(region.contains(QPoint(21, 16)));   // the centre, one pixel right and down
  EXPECT_FALSE(region.contains(QPoint(1, 1)));    // a magenta corner
  EXPECT_TRUE(region.contains(QPoint(11, 16)));   // the disc's left edge at x = 10
  EXPECT_FALSE(region.contains(QPoint(10, 16)));

  QByteArray sixteen = bmp;
  // Only the depth in the header changes and the pixel data stays as it was, so the empty region
  // comes from the check of the depth.
  sixteen[28] = 16;
  EXPECT_TRUE(SkinRegion(sixteen).isEmpty());  // only 24- and 32-bit bitmaps skin a form

  QTemporaryDir dir;
  QFile file(dir.filePath("disc.Bmp"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bmp);
  file.close();
  FormUnit& unit = Unit("DIALOG");
  // The skin is named without its extension, and SkinName keeps the name exactly as it was passed.
  std::string name = dir.filePath("disc").toStdString();
  ApplySkin(unit.form, name);
  EXPECT_EQ(unit.form->size(), QSize(40, 30));
  EXPECT_EQ(unit.form->mask(), region);
  EXPECT_TRUE(unit.form->BorderSansCaption());
  EXPECT_EQ(unit.form->SkinName, name);
  // With the file gone a reload could not produce the mask again, so the unchanged mask below
  // shows that the repeated name was recognised.
  QFile::remove(dir.filePath("disc.Bmp"));
  ApplySkin(unit.form, name);  // the same name again: nothing is reloaded
  EXPECT_EQ(unit.form->mask(), region);
  ApplySkin(unit.form, "");
  EXPECT_TRUE(unit.form->mask().isEmpty());
  EXPECT_EQ(unit.form->SkinName, "");
}

TEST_F(LoadFormTest, MenuStripBandsFollowTheItemIndex) {
  QTemporaryDir dir;
  // The bands are made as high as the menu bar, the height at which the strip is expected to be
  // cut.
  int band = MenuBarHeight();
  QImage strip(16, band * 6, QImage::Format_RGB32);
  // Each band gets its own shade of red, 40 times its index, so a colour tells which band an icon
  // came from: 120 can only be band 3.
  for (int i = 0; i < 6; ++i)
    for (int y = 0; y < band; ++y)
      for (int x = 0; x < 16; ++x) strip.setPixelColor(x, i * band + y, QColor(i * 40, 0, 0));
  ASSERT_TRUE(strip.save(dir.filePath("strip.Bmp"), "BMP"));
  QMenu menu;
  // The strip is attached to the menu before the items are added, since each item takes its icon
  // from the strip according to its position.
  LoadBitmapStrip(&menu, dir.filePath("strip").toStdString());
  std::vector<QAction*> items;
  for (int i = 0; i < 4; ++i) {
    items.push_back(new QAction(QString::number(i), &menu));
    AddStripItem(&menu, items.back());
  }
  // The icon is asked for at the exact size of a band, so no scaling can blend the colours of
  // neighbouring bands.
  QImage fourth = items[3]->icon().pixmap(QSize(16, band)).toImage();
  EXPECT_EQ(fourth.height(), band);
  EXPECT_EQ(fourth.pixelColor(0, 0), QColor(120, 0, 0));  // the band at y = 3 x band height
}

TEST_F(LoadFormTest, MenuFromTheFormsMenuResource) {
  FormUnit& unit = Unit("CYCLE");
  std::vector<std::string> script = MenuResourceToScript("CYCLEMENU");
  // The script must be known to have lines before its first one is indexed.
  ASSERT_GT(script.size(), 2u);
  EXPECT_EQ(script[0], "BIDON");
  QList<QAction*> bar = unit.form->menuBar()->actions();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0]->text(), "Fichier");
  QList<QAction*> items = bar[0]->menu()->actions();
  // The separator is an action of its own in Qt, so it counts among the three and the last command
  // stands at index 2.
  ASSERT_EQ(items.size(), 3);
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(MenuItemId(items[2]), 15);
  // A resource that can't be found gives an empty script and not an error.
  EXPECT_TRUE(MenuResourceToScript("NOSUCHMENU").empty());
}

// In English an item's caption is found in the dictionary without its shortcut, which follows the
// translation after a tab.
TEST_F(LoadFormTest, MenuItemsTranslateTheCaptionBeforeTheShortcut) {
  FormUnit& unit = Unit("CYCLE");
  // Column 1 holds the French text and column 2 the English, so this setting turns Fichier into
  // File when the menu is built.
  LanguageColumn = 2;
  // Two captions have entries both with and without the ampersand, to show which is taken: plain
  // Annuler must pass over Cancel for the &Undo entry, and &Couper must find Cu&t and not Cut.
  ProgramDictionary = {{{u"Fichier", u"File"}},   {{u"Ouvrir", u"Open"}},    {{u"Quitter", u"Quit"}},
                       {{u"Annuler", u"Cancel"}}, {{u"&Annuler", u"&Undo"}}, {{u"&Couper", u"Cu&t"}},
                       {{u"Couper", u"Cut"}}};
  // The shortcut is set off by a tab in some items and by a backslash in Quitter; both must come
  // out as a tab in the finished menu.
  const std::vector<std::string> script = {"BIDON",
                                           "BIDON",
                                           "POPUP \"Fichier\"",
                                           "BEGIN",
                                           "  MENUITEM \"Ouvrir\tCtrl+O\", 10",
                                           "  MENUITEM \"Quitter\\Alt+Q\", 15",
                                           "  MENUITEM \"Annuler\tCtrl+Z\", 24",
                                           "  MENUITEM \"&Couper\", 16",
                                           "END",
                                           "END"};
  BuildMenuFromScript("", &script, unit.form);
  // The language and dictionary are shared by the whole program, so they are put back before the
  // assertions, the first of which to fail would leave the test early.
  LanguageColumn = 1;
  ProgramDictionary.clear();
  QList<QAction*> bar = unit.form->menuBar()->actions();
  // CYCLE arrived with two menus of its own; a single one now shows that the built menu replaces
  // them instead of being added.
  ASSERT_EQ(bar.size(), 1);
  EXPECT_EQ(bar[0]->text(), "File");
  QList<QAction*> items = bar[0]->menu()->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), "Open\tCtrl+O");
  EXPECT_EQ(items[1]->text(), "Quit\tAlt+Q");
  // The ampersand of &Undo is dropped because the item's own caption had none, whereas &Couper
  // below keeps its mnemonic.
  EXPECT_EQ(items[2]->text(), "Undo\tCtrl+Z") << "a menu's Annuler is the command, not a button's Cancel";
  EXPECT_EQ(items[3]->text(), "Cu&t");
}

TEST_F(LoadFormTest, BindingAndSelectingByName) {
  FormUnit& unit = Unit("CYCLE");
  int calls = 0;
  unit.Bind("obj2", EventAlways, [&] { ++calls; });
  // Binding a name that the form doesn't have adds nothing to the task's list, hence the size of 1
  // below.
  unit.Bind("Missing", EventAlways, [&] { ++calls; });
  ASSERT_EQ(unit.objects.size(), 1u);
  EXPECT_EQ(unit.objects[0]->Name(), "OBJ2");
  EXPECT_EQ(unit.objects[0]->EventMode, EventAlways);
  // SelectFormObject looks in the current form, so CurrentForm must be set before it is called.
  CurrentForm = unit.form;
  EXPECT_TRUE(SelectFormObject("EDIT1"));
  EXPECT_EQ(CurrentObject->Name(), "EDIT1");
  EXPECT_FALSE(SelectFormObject("Nothing"));
  EXPECT_EQ(CurrentObject->Name(), "EDIT1");  // what follows acts on Edit1 still
}

TEST_F(LoadFormTest, TransferredAttributesMoveWithTheReplacement) {
  SetPromptResponder([](const PromptRequest&) { return PromptAnswer{}; });
  FormUnit& unit = Unit("PARTS");
  int calls = 0;
  // The handler is bound before the transfer, so the task's object list holds the old control and
  // has to be updated by it.
  unit.Bind("Radio2", EventAlways, [&] { ++calls; });
  HmiObject* old = FindFormComponent(unit.form, "Radio2");
  // The neighbour is fetched now because the transfer clears the old control's own links.
  HmiObject* r1 = old->GroupPrevious;
  auto* replacement = new FBase(unit.form->Client());
  TransferObjectAttributes(old, replacement);
  EXPECT_EQ(replacement->Name(), "RADIO2");
  EXPECT_EQ(old->Name(), "TMP");
  EXPECT_EQ(r1->GroupNext, replacement);
  EXPECT_EQ(replacement->GroupNext->Name(), "RADIO3");
  EXPECT_EQ(replacement->GroupNext->GroupPrevious, replacement);
  EXPECT_EQ(unit.objects[0], replacement);
  // The old widget can go only after the transfer, when its neighbours and the task's list point
  // at the replacement.
  delete old->Widget();
  unit.form->show();
  ApplicationRunning = true;
  // One cycle must call the handler once, which proves that it moved along with its event mode.
  Steps(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(LoadFormTest, ToggleFollowsClicksAndKeysOfEnabledObjects) {
  FormUnit& unit = Unit("SAMPLE");
  CurrentForm = unit.form;
  ASSERT_TRUE(SelectFormObject("Button1"));
  bool state = false;
  LatchedInput.keyCode = 113;  // F2 this cycle
  // The key passed equals the key latched for this cycle, so the state flips from false to true.
  ToggleCurrentObject(state, 113);
  EXPECT_TRUE(CurrentObject->Latching);  // a Button figure becomes latching
  EXPECT_TRUE(state);
  ToggleCurrentObject(state, -2);  // no key: the button keeps its look
  EXPECT_TRUE(state);

  ASSERT_TRUE(SelectFormObject("Separator"));
  // Setting the latch by hand stands for a click on an object that is not a button.
  CurrentObject->PressLatch = true;
  state = false;
  ToggleCurrentObject(state, -2);
  EXPECT_TRUE(state);
  EXPECT_FALSE(CurrentObject->PressLatch);  // the click is consumed

  CurrentObject->Widget()->setEnabled(false);
  CurrentObject->PressLatch = true;
  // A key and a click are both offered, yet the state stays and the latch is not consumed while
  // the object is disabled.
  ToggleCurrentObject(state, 113);
  EXPECT_TRUE(state);  // a disabled object changes nothing
  EXPECT_TRUE(CurrentObject->PressLatch);
}

// A child of the frame comes to the front by its form name (same case), restored when minimised; a
// closed child stays closed.
TEST_F(LoadFormTest, ShowChildFormBringsTheNamedChildToTheFront) {
  FormUnit& frame = Unit("MDIMAIN");
  FormUnit& child = Unit("MDICHILD");
  frame.form->show();
  ApplicationRunning = true;
  // This second child is built by hand, with no description, to give the area another window to
  // hold in front.
  auto* other = new HmiForm;
  other->SetName("OTHER");
  other->MakeMdiChild(frame.form);
  ShowFormByName("MDICHILD");
  other->show();
  QMdiArea* area = frame.form->MdiArea();
  auto* childSub = qobject_cast<QMdiSubWindow*>(child.form->parentWidget());
  auto* otherSub = qobject_cast<QMdiSubWindow*>(other->parentWidget());
  ASSERT_TRUE(childSub && otherSub);
  // The other window is made active first, so that a change of front window can only come from
  // ShowChildForm.
  area->setActiveSubWindow(otherSub);

  ShowChildForm("mdichild");
  ShowChildForm("NONE");
  EXPECT_EQ(area->currentSubWindow(), otherSub);
  ShowChildForm("MDICHILD");
  EXPECT_EQ(area->currentSubWindow(), childSub);

  childSub->showMinimized();
  ShowChildForm("MDICHILD");
  EXPECT_FALSE(childSub->isMinimized());

  other->hide();
  ShowChildForm("OTHER");
  EXPECT_FALSE(otherSub->isVisible());
  EXPECT_EQ(area->currentSubWindow(), childSub);
  // The sub-window is the form's parent widget, so deleting it deletes the form too.
  delete otherSub;
}

TEST_F(LoadFormTest, MdiChildrenLiveInTheFramesArea) {
  FormUnit& frame = Unit("MDIMAIN");
  FormUnit& child = Unit("MDICHILD");
  ASSERT_TRUE(frame.form->MdiArea());
  auto* sub = qobject_cast<QMdiSubWindow*>(child.form->parentWidget());
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->mdiArea(), frame.form->MdiArea());
  frame.form->show();
  ApplicationRunning = true;
  EXPECT_FALSE(sub->isVisible());
  ShowFormByName("MDICHILD");
  EXPECT_TRUE(sub->isVisible());
  EXPECT_TRUE(child.form->isVisible());
  // The area of child windows fills what the top-aligned tool strip leaves.
  QWidget* tools = FindFormComponent(frame.form, "Tools")->Widget();
  // QRect counts its bottom row as inside, so the area starts one row lower: a strip 30 high at
  // the top ends at row 29 and the area begins at 30.
  EXPECT_EQ(frame.form->MdiArea()->geometry().top(), tools->geometry().bottom() + 1);
  EXPECT_EQ(frame.form->MdiArea()->height(), frame.form->Client()->height() - tools->height());
  // CloseCurrentForm acts on CurrentForm, which therefore has to name the child and not the frame.
  CurrentForm = child.form;
  CloseCurrentForm();
  EXPECT_FALSE(sub->isVisible());

  // Closed by its frame's close box, the child hides and can show again.
  ShowFormByName("MDICHILD");
  // A QPointer turns null when its object is destroyed, so the test can tell a hidden form from a
  // deleted one without touching freed memory.
  QPointer<HmiForm> kept = child.form;
  sub->close();
  // Qt postpones deletion on close until such events are handled. They are forced through here, or
  // a form about to be deleted would still look alive.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(kept) << "the form lives on";
  EXPECT_FALSE(kept->isVisible());
  ShowFormByName("MDICHILD");
  EXPECT_TRUE(sub->isVisible() && kept->isVisible());
}

TEST_F(LoadFormTest, AlignedObjectsDockAndFollowTheirParent) {
  FormUnit& unit = Unit("ALIGN");
  QWidget* top = FindFormComponent(unit.form, "Top")->Widget();
  QWidget* bottom = FindFormComponent(unit.form, "Bottom")->Widget();
  QWidget* fill = FindFormComponent(unit.form, "Fill")->Widget();
  QWidget* left = FindFormComponent(unit.form, "Left")->Widget();
  EXPECT_EQ(top->geometry(), QRect(0, 0, 200, 30));
  EXPECT_EQ(bottom->geometry(), QRect(0, 130, 200, 20));
  // The fill takes what the docked strips leave of the 150 rows: 150 - 30 - 20 = 100. After the
  // resize it is 250 - 50 = 200.
  EXPECT_EQ(fill->geometry(), QRect(0, 30, 200, 100));
  unit.form->resize(300, 250);
  unit.form->show();
  QApplication::processEvents();
  EXPECT_EQ(bottom->geometry(), QRect(0, 230, 300, 20));
  EXPECT_EQ(fill->geometry(), QRect(0, 30, 300, 200));
  // Left is measured against the inner area of Fill, not against the form: docking works inside
  // containers too.
  EXPECT_EQ(left->height(), static_cast<TSimple*>(fill)->ChildArea()->height());
}

}  // namespace
