// The run-time API across every kind of the gallery, from a table: selection, identity, position,
// colours, visibility, texts, values, items; then clicks, radio chains and drag and drop.
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QTest>
#include <cmath>
#include <map>
#include <set>

#include "gallery.h"
#include "unit32/controls/tunicoderadiobutton.h"
#include "unit32/engine/formmenu.h"
#include "unit32/figures/fbase.h"
#include "unit32/forms/formfile.h"

namespace {

// Figure keeps the number exactly, beside any text; Text turns it into at most six decimals and
// reads it back from there; Nothing ignores it and reads as 0.
enum class Holds { Figure, Text, Nothing };  // what SetObjectValue writes

// One object of the gallery with the answers expected of it. The same steps run for each row, so a
// difference between kinds belongs in a column here and not in the test body.
struct KindCase {
  const char* name;
  uint8_t kind;
  bool keepsText;      // GetObjectText gives back what SetObjectText set
  Holds value;
  int itemsAfterTwo;   // GetObjectItemCount after two items were added to the object holding "0.333333"
  bool showsOnPage;    // ShowObject shows it on the current page
};

// The item counts follow from the text left by the value checks: Memo1 holds "0.333333" and gains
// two lines, which makes 3, while the single-line Edit1 takes no line and stays at 1. The list box
// and the combo box do not count that text, so they have 2.
const KindCase kKinds[] = {
    {"RedBox", KindRectang, false, Holds::Figure, 0, true},
    {"Diagonal", KindLine, false, Holds::Figure, 0, true},
    {"Rounded", KindRoundRec, false, Holds::Figure, 0, true},
    {"Round", KindCircle, false, Holds::Figure, 0, true},
    {"Oval", KindEllipse, false, Holds::Figure, 0, true},
    {"Bowl", KindArc, false, Holds::Figure, 0, true},
    {"Panel", KindFrame, false, Holds::Figure, 0, true},
    {"Sunken", KindShade, false, Holds::Figure, 0, true},
    {"Plate", KindSupp, false, Holds::Figure, 0, true},
    {"Tank", KindBarV, false, Holds::Figure, 0, true},
    {"Gauge", KindBarH, false, Holds::Figure, 0, true},
    {"Zigzag", KindPolyLine, false, Holds::Figure, 0, true},
    {"Triangle", KindPolyGon, false, Holds::Figure, 0, true},
    {"Label", KindText, true, Holds::Figure, 0, true},
    {"Reading", KindValue, false, Holds::Figure, 0, true},
    {"Box", KindGroup, false, Holds::Figure, 0, true},
    {"Button1", KindButton, true, Holds::Figure, 0, true},
    {"Picture", KindBmp, true, Holds::Figure, 0, true},
    {"Tabs", KindTabSet, false, Holds::Figure, 0, true},
    {"Pages", KindNoteBook, false, Holds::Figure, 0, true},
    {"OnPage2", KindText, true, Holds::Figure, 0, false},
    {"XPButton1", KindXPButton, true, Holds::Nothing, 0, true},
    {"Edit1", KindEdit, true, Holds::Text, 1, true},
    {"Memo1", KindEdit, true, Holds::Text, 3, true},
    {"ListBox1", KindListBox, false, Holds::Nothing, 2, true},
    {"Switch1", KindSwitch, true, Holds::Nothing, 0, true},
    {"Combo1", KindCombo, true, Holds::Text, 2, true},
    {"Window1", KindWindow, false, Holds::Nothing, 0, true},
    {"Inside", KindText, true, Holds::Figure, 0, true},
};

std::string Lower(std::string s) {
  // The cast to uint8_t is needed because tolower is undefined for a negative char.
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(uint8_t(c)));
  return s;
}

// Adds to the gallery fixture a way to reach a menu action directly, so that the effect of the
// menu functions can be read from the action itself.
class Api : public GalleryTest {
protected:
  // Searches the menu bar only, on its own rather than through the lookup under test, and gives
  // nullptr for an unknown id.
  QAction* FindChildAction(int id) {
    for (QAction* a : gallery->form->menuWidget()->findChildren<QAction*>())
      if (MenuItemId(a) == id) return a;
    return nullptr;
  }
};

// The order of the steps matters: the value checks come before the items, because the counts in
// the table rely on the last value, 1/3, still standing in the edit fields.
TEST_F(Api, EveryKindAnswersTheObjectOperations) {
  const std::u16string wide = u"Été Ω ☃";  // outside Windows-1252: the texts stay UTF-16
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    // Names are found without regard to case, while GetObjectName answers in capitals whatever
    // spelling was used.
    ASSERT_TRUE(SelectFormObject(Lower(c.name)));
    ASSERT_TRUE(SelectFormObject(Upper(c.name)));
    ASSERT_TRUE(SelectFormObject(c.name));
    EXPECT_EQ(GetObjectName(), Upper(c.name));
    EXPECT_EQ(GetObjectKind(), c.kind);

    int left = GetObjectLeft(), right = GetObjectRight(), top = GetObjectTop(), bottom = GetObjectBottom();
    // Setting the left or top edge resizes the object instead of moving it: an object from 100 to
    // 200 then reaches from 96 to 200.
    SetObjectLeft(left - 4);
    SetObjectTop(top - 2);
    EXPECT_EQ(GetObjectLeft(), left - 4);
    EXPECT_EQ(GetObjectRight(), right);  // the right and bottom edges stay
    EXPECT_EQ(GetObjectBottom(), bottom);
    SetObjectRight(right + 6);
    EXPECT_EQ(GetObjectRight(), right + 6);

    uint32_t fore = GetObjectForeColor();
    SetObjectBackColor(0x123456);
    EXPECT_EQ(GetObjectBackColor(), 0x123456u);
    // For these four kinds setting the back colour changes the fore colour as well; the others
    // must keep the one read before.
    bool foreToo = c.kind == KindLine || c.kind == KindPolyLine || c.kind == KindText || c.kind == KindValue;
    EXPECT_EQ(GetObjectForeColor(), foreToo ? 0x123456u : fore);

    HideObject();
    EXPECT_FALSE(IsObjectVisible());
    ShowObject();
    // An object on a page that is not the current one stays invisible even after ShowObject.
    EXPECT_EQ(IsObjectVisible(), c.showsOnPage);

    SetObjectText(wide);
    // Kinds that do not keep the text must answer with an empty one, not with an older text.
    EXPECT_EQ(GetObjectText(), c.keepsText ? wide : u"");

    const struct {
      long double value;
      // The four numbers take different paths through the formatting: zeros stripped, the point
      // dropped as well, three decimals kept, and rounding to six.
      std::u16string text;
    } values[] = {{2.5L, u"2.5"}, {3.0L, u"3"}, {0.125L, u"0.125"}, {1.0L / 3, u"0.333333"}};
    for (const auto& v : values) {
      SetObjectValue(v.value);
      switch (c.value) {
        // Exact equality holds even for 1/3, because a figure stores the long double itself.
        case Holds::Figure: EXPECT_EQ(GetObjectValue(), v.value); break;
        case Holds::Text:
          EXPECT_EQ(GetObjectText(), v.text);
          // The text of 1/3 is off by about 3.3e-7, which the tolerance of 1e-6 allows.
          EXPECT_NEAR(double(GetObjectValue()), double(v.value), 1e-6);
          break;
        case Holds::Nothing: EXPECT_EQ(GetObjectValue(), 0); break;
      }
    }

    AddObjectItem(u"Alpha");
    AddObjectItem(u"Bêta ☃");
    EXPECT_EQ(GetObjectItemCount(), c.itemsAfterTwo);
    // Checks both sides of the valid range. For objects without items the count is 0, so index 0
    // is the one asked for.
    EXPECT_EQ(GetObjectItemText(-1), u"");
    EXPECT_EQ(GetObjectItemText(GetObjectItemCount()), u"");
    // The capital Ê needs a Unicode comparison. Memo1 has a line with this text too, but lines are
    // not items for ObjectHasItem.
    EXPECT_EQ(ObjectHasItem(u"BÊTA ☃"), c.kind == KindListBox || c.kind == KindCombo);
  }
}

// A missing name leaves the object selected before current: what follows acts on it.
TEST_F(Api, FailedSelectionKeepsThePreviousObject) {
  ASSERT_TRUE(SelectFormObject("Edit1"));
  EXPECT_FALSE(SelectFormObject("NoSuchObject"));
  EXPECT_EQ(GetObjectName(), "EDIT1");
  SetObjectText(u"kept");
  // Selecting another object and coming back makes sure the text went to Edit1.
  ASSERT_TRUE(SelectFormObject("Button1"));
  ASSERT_TRUE(SelectFormObject("Edit1"));
  EXPECT_EQ(GetObjectText(), u"kept");
}

TEST_F(Api, FormatObjectValueWritesTheDecimalsItNeeds) {
  // -1e-7 must lose its sign once it rounds to zero, -2/3 rounds up in the sixth decimal, and
  // 123456789 must come out without an exponent.
  const struct {
    long double value;
    std::u16string text;
  } cases[] = {{2.5L, u"2.5"},  {3.0L, u"3"},        {0.125L, u"0.125"},    {1.0L / 3, u"0.333333"},
               {-2.0L / 3, u"-0.666667"}, {1e-7L, u"0"}, {-1e-7L, u"0"}, {123456789.0L, u"123456789"}};
  for (const auto& c : cases) EXPECT_EQ(FormatObjectValue(c.value), c.text) << double(c.value);
}

// Clicks through the engine's cycle: the mouse enters, presses, and releases over the object, after
// leaving it, or within the pass of the press.
class Clicks : public GalleryTest {
protected:
  enum Gesture { Over, LeaveFirst, Quick };
  // Plays one gesture on the named object and gives the clicks counted for it so far, which add up
  // over several runs until the map is cleared.
  int Run(const std::string& name, Gesture gesture) {
    // The task is bound on the first run for a name only. It captures the name by value because it
    // outlives this call.
    if (bound.insert(name).second) gallery->Bind(name, EventAlways, [this, name] { clicks[name] += ObjectClicked(); });
    QWidget* w = Widget(name);
    // The outside point is in the object's own coordinates, 20 pixels beyond its right and bottom
    // edges.
    QPoint centre = w->rect().center(), outside(w->width() + 20, w->height() + 20);
    if (gesture == Quick) {
      QuickClick(w, centre);
    } else {
      Play(PressStep(w, centre));
      if (gesture == LeaveFirst) {
        Play(MoveStep(w, outside));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
      }
      // The release goes to the object pressed even when the mouse is outside it, as Qt delivers
      // it while the button is down.
      Play(ReleaseStep(w, gesture == LeaveFirst ? outside : centre));
    }
    Steps(1);
    // Read before the Leave event below, which could otherwise be what resets the look.
    pressedAfter = FindFormComponent(gallery->form, name)->PressedLook;
    QEvent leave(QEvent::Leave);  // the mouse moves on to the next object
    QApplication::sendEvent(w, &leave);
    return clicks[name];
  }
  // Clicks per object name, raised by the bound tasks while the engine's cycles run.
  std::map<std::string, int> clicks;
  std::set<std::string> bound;
  // Whether the object still looked pressed at the end of the last run.
  bool pressedAfter = false;
};

TEST_F(Clicks, ReleaseOverTheObjectClicksOnce) {
  for (Gesture gesture : {Over, Quick}) {
    // Run gives a running total, so without this the second gesture would report 2.
    clicks.clear();
    for (const char* name : {"Label", "RedBox", "Button1", "XPButton1"}) {
      SCOPED_TRACE(std::string(name) + (gesture == Quick ? " within one pass" : ""));
      EXPECT_EQ(Run(name, gesture), 1);
      EXPECT_FALSE(pressedAfter);
    }
  }
}

// The release happens outside, so neither a click nor a pressed look may remain.
TEST_F(Clicks, PressThenLeaveCancelsTheClick) {
  for (const char* name : {"Label", "RedBox", "Button1", "XPButton1"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run(name, LeaveFirst), 0);
    EXPECT_FALSE(pressedAfter);
  }
}

TEST_F(Api, RadioChainUnchecksOnlyItsOwnMembers) {
  QWidget* area = gallery->form->Client();
  std::vector<TUnicodeRadioButton*> radios;
  // Gives two chains that interleave: the members 0, 1 and 3 in group 3, and 2 and 4 in group 4.
  for (int group : {3, 3, 4, 3, 4}) {
    auto* r = new TUnicodeRadioButton(area);
    r->GroupNumber = int16_t(group);
    radios.push_back(r);
  }
  // Must follow the creation of the five. The two buttons made after it belong to no chain.
  ChainRadioGroups({radios.begin(), radios.end()});
  auto* window = dynamic_cast<HmiObject*>(FindFormComponent(gallery->form, "Window1"));
  auto* loneA = new TUnicodeRadioButton(window->ChildArea());
  auto* loneB = new TUnicodeRadioButton(window->ChildArea());
  // Qt's own setChecked does not apply the chain rule, which allows a start with several members
  // of one group checked. SetChecked with a capital applies it.
  for (auto* r : radios) r->setChecked(r != radios[1]);
  loneA->setChecked(true);

  radios[1]->SetChecked(true);  // group 3: members 0, 1 and 3
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_TRUE(radios[1]->Checked());
  EXPECT_FALSE(radios[3]->Checked());
  EXPECT_TRUE(radios[2]->Checked());  // group 4 keeps its state
  EXPECT_TRUE(radios[4]->Checked());
  EXPECT_TRUE(loneA->Checked());

  loneB->SetChecked(true);  // no chain: its siblings under the same parent
  EXPECT_FALSE(loneA->Checked());
  // The button lies under another parent, so the rule for siblings must not reach it.
  EXPECT_TRUE(radios[1]->Checked());

  QTest::mouseClick(radios[3], Qt::LeftButton);  // a click checks it and unchecks its chain
  EXPECT_TRUE(radios[3]->Checked());
  EXPECT_FALSE(radios[1]->Checked());
  EXPECT_TRUE(radios[4]->Checked());

  // CurrentObject is set directly, as these buttons are not objects of the gallery to be selected
  // by name. At either end of the chain the call gives false and leaves CurrentObject in place.
  CurrentObject = radios[0];  // the chain in creation order: 0, 1, 3
  EXPECT_FALSE(SelectPreviousInGroup());
  EXPECT_TRUE(SelectNextInGroup());
  EXPECT_EQ(CurrentObject, radios[1]);
  EXPECT_TRUE(SelectNextInGroup());
  EXPECT_EQ(CurrentObject, radios[3]);
  EXPECT_FALSE(SelectNextInGroup());
  EXPECT_EQ(CurrentObject, radios[3]);
  EXPECT_TRUE(SelectPreviousInGroup());
  EXPECT_EQ(CurrentObject, radios[1]);
}

TEST_F(Api, FreeingAContainerDestroysWhatItHolds) {
  ASSERT_TRUE(FindFormComponent(gallery->form, "Inside"));
  auto* window = FindFormComponent(gallery->form, "Window1");
  // The second object is made on the spot, so both an object known by name and a bare child have
  // to go. The parent owns it, which is why no pointer is kept.
  new TUnicodeRadioButton(window->ChildArea());
  FreeContainerObjects(window);
  // The container itself must survive, since its child area is read next.
  EXPECT_FALSE(FindFormComponent(gallery->form, "Inside"));
  EXPECT_TRUE(window->ChildArea()->findChildren<TUnicodeRadioButton*>().isEmpty());
}

TEST_F(Api, EnterTypedInTheFocusedObject) {
  int enters = 0;
  gallery->Bind("Edit1", EventAlways, [&] { enters += EnterPressedInObject(); });
  // The factor 10 shows who saw the key: 1 is the edit field once, 10 the memo, 11 both.
  gallery->Bind("Memo1", EventAlways, [&] { enters += 10 * EnterPressedInObject(); });
  QWidget* edit = Widget("Edit1");
  QFocusEvent focus(QEvent::FocusIn);
  // The focus event is sent directly, so the test does not depend on the window being active.
  QApplication::sendEvent(edit, &focus);
  QTest::keyClick(edit, Qt::Key_Return);
  Steps(2);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(GetKeyCode(), -1);  // the next cycle latched the key's up, and no second Enter
}

TEST_F(Api, WaitingProcessesMessagesButRunsNoTask) {
  int runs = 0, delivered = 0;
  gallery->Bind("Label", EventAlways, [&] { ++runs; });
  // A queued call runs only when messages are processed, so this counter shows the pass while the
  // other would show a cycle of the engine.
  QMetaObject::invokeMethod(gallery->form, [&] { ++delivered; }, Qt::QueuedConnection);
  WaitMilliseconds(0);
  EXPECT_EQ(delivered, 1);  // one pass of message processing
  QElapsedTimer t;
  t.start();
  WaitMilliseconds(30);
  // The wait may last longer than asked but not shorter, so no upper limit is checked.
  EXPECT_GE(t.elapsed(), 30);
  EXPECT_EQ(runs, 0);
}

TEST_F(Api, ComboAndListItems) {
  ASSERT_TRUE(SelectFormObject("Combo1"));
  EXPECT_EQ(GetObjectItemIndex(), -1);
  AddObjectItem(u"Un");
  EXPECT_EQ(GetObjectItemIndex(), 0);  // the first item added is selected
  EXPECT_EQ(GetSelectedItemText(), u"Un");
  AddObjectItem(u"Deux");
  EXPECT_EQ(GetObjectItemIndex(), 0);  // the second is not
  EXPECT_EQ(DeleteObjectItem(0), 1);
  // Index 5 does not exist: nothing is deleted and the count stays at 1.
  EXPECT_EQ(DeleteObjectItem(5), 1);

  ASSERT_TRUE(SelectFormObject("ListBox1"));
  EXPECT_EQ(GetObjectItemIndex(), -1);
  for (const char16_t* item : {u"Pompe\v1", u"Vanne\v2", u"Moteur"}) AddObjectItem(item);
  // The search starts after -1, so at item 0, and finds "Vanne" at 1 without regard to case. The
  // next search starts after 1, where only "Moteur" is left.
  EXPECT_EQ(SelectItemByPrefix(u"va", -1), 1);
  EXPECT_EQ(GetObjectItemIndex(), 1);
  EXPECT_EQ(SelectItemByPrefix(u"va", 1), -1);  // searched after the start
  EXPECT_EQ(GetItemDisplayPart(0), u"Pompe");
  EXPECT_EQ(GetItemDisplayPart(2), u"");  // no vertical tab
  SetObjectItemIndex(-1);
  // Without a selection the text is empty, though the list still holds three items.
  EXPECT_EQ(GetSelectedItemText(), u"");
  ClearObjectItems();
  EXPECT_EQ(GetObjectItemCount(), 0);
}

TEST_F(Api, ListFilesInObjectFillsTheList) {
  // Opening each file for writing creates it. The mixed case and the folder "sub.txt" give the
  // mask something to match beyond the plain names.
  for (const char* name : {"b.txt", "a.TXT", "c.dat"}) QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
  QDir(folder.path()).mkdir("sub.txt");
  ASSERT_TRUE(SelectFormObject("ListBox1"));
  AddObjectItem(u"old");
  ListFilesInObject("*.txt", 1);
  // The count of 2 shows three things: "old" was cleared, the mask ignores case, and attribute 1
  // leaves the folder out.
  ASSERT_EQ(GetObjectItemCount(), 2);
  EXPECT_EQ(GetObjectItemText(0), u"a.TXT");
  EXPECT_EQ(GetObjectItemText(1), u"b.txt");
  // 0 is widened to 63, whose bit 16 brings in "sub.txt" as the third name.
  ListFilesInObject("*.txt", 0);  // any other attribute: folders too
  EXPECT_EQ(GetObjectItemCount(), 3);
}

TEST_F(Api, DraggedObjectDropsItsTextOnAnObjectThatAcceptsDrops) {
  bool dropped = false;
  std::u16string data;
  gallery->Bind("RedBox", EventAlways, [] { StartObjectDrag(u"Pompe 1"); });
  gallery->Bind("ListBox1", EventAlways, [&] {
    // Asking ObjectDropped is what makes the object accept drops, so the task must have run once
    // before the drag starts.
    if (ObjectDropped()) dropped = true, data = GetDragData();
  });
  Steps(1);  // the list box accepts drops from now on
  Drag(Widget("RedBox"), QPoint(5, 5), Widget("ListBox1"), QPoint(20, 20));
  EXPECT_TRUE(dropped);
  EXPECT_EQ(data, u"Pompe 1");
}

// A list offers its selected item for dragging. Moving the pressed mouse down the list leaves the
// selection on the item pressed, which the drag takes. The moves and the release go to the list, which
// holds the mouse while the button is down.
TEST_F(Api, AListDragsTheItemPressedNotTheOnesTheMousePassesOver) {
  // Collects each drop rather than the last one, so that a second drop would fail the comparison
  // at the end.
  std::vector<std::u16string> drops;
  auto* list = qobject_cast<QListWidget*>(Widget("ListBox1"));
  ASSERT_TRUE(list);
  ASSERT_TRUE(SelectFormObject("ListBox1"));
  for (const char16_t* item : {u"Moteur", u"Vanne", u"Pompe"}) AddObjectItem(item);
  // The selected text is read afresh in each cycle, so a selection that wandered during the drag
  // would change what is dragged.
  gallery->Bind("ListBox1", EventAlways, [] { StartObjectDrag(GetSelectedItemText()); });
  gallery->Bind("RedBox", EventAlways, [&] {
    if (ObjectDropped()) drops.push_back(GetDragData());
  });
  Steps(1);  // the box accepts drops from now on
  QWidget* view = list->viewport();
  const QPoint first = list->visualItemRect(list->item(0)).center();
  const QPoint last = list->visualItemRect(list->item(2)).center();
  QWidget* box = Widget("RedBox");
  // The events are sent to the list's viewport, so the centre of the box is converted to its
  // coordinates by way of the screen.
  const QPoint over = view->mapFromGlobal(box->mapToGlobal(box->rect().center()));

  QTest::mousePress(view, Qt::LeftButton, {}, first);
  Steps(1);
  // The mouse goes a little way, then across the last item, then onto the box, with a cycle after
  // each move.
  for (QPoint at : {first + QPoint(6, 6), last, over}) {
    QTest::mouseMove(view, at);
    Steps(1);
  }
  EXPECT_EQ(list->currentRow(), 0) << "the item pressed stays selected";
  QTest::mouseRelease(view, Qt::LeftButton, {}, over);
  Steps(2);
  EXPECT_EQ(drops, std::vector<std::u16string>{u"Moteur"});
}

TEST_F(Api, ADropDownListDragsItsSelectedTextWhenPressedAndMoved) {
  bool dropped = false;
  std::u16string data;
  std::string sourceName;
  auto* combo = qobject_cast<QComboBox*>(Widget("Combo1"));
  ASSERT_TRUE(combo);
  // Makes it a drop-down list, without a field to type in.
  combo->setEditable(false);
  combo->addItem("Moteur");
  combo->addItem("Vanne");
  // The second item is chosen so that a drag of the first by mistake would show.
  combo->setCurrentIndex(1);
  gallery->Bind("Combo1", EventAlways, [] { StartObjectDrag(GetSelectedItemText()); });
  gallery->Bind("ListBox1", EventAlways, [&] {
    // The source is read within the task, where CurrentObject is the list box that received the
    // drop.
    if (ObjectDropped()) dropped = true, data = GetDragData(), sourceName = CurrentObject->DropSource->Name();
  });
  Steps(2);
  QWidget* target = Widget("ListBox1");

  // A press and release without moving opens the list and drops nothing.
  Click(combo, QPoint(5, 5));
  EXPECT_TRUE(combo->view()->isVisible());
  // Closes the list again; the drag below is then checked not to have opened it.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(combo->view()->isVisible());
  EXPECT_FALSE(dropped);

  Drag(combo, QPoint(5, 5), target, QPoint(20, 20));
  EXPECT_FALSE(combo->view()->isVisible());
  EXPECT_TRUE(dropped);
  EXPECT_EQ(data, u"Vanne");
  EXPECT_EQ(sourceName, "COMBO1");
}

TEST_F(Api, HintsAndSmallRoutines) {
  ASSERT_TRUE(SelectFormObject("Edit1"));
  EXPECT_TRUE(SetObjectHint(u"Débit"));
  // The same hint a second time changes nothing and gives false.
  EXPECT_FALSE(SetObjectHint(u"Débit"));
  EXPECT_EQ(Widget("Edit1")->toolTip(), QString::fromUtf8("Débit"));
  EXPECT_GT(GetTextWidth(u"WWW"), GetTextWidth(u"iii"));
  EXPECT_TRUE(IsNumericText(u" -12.5 "));
  // Two points are accepted, since only the characters are checked.
  EXPECT_TRUE(IsNumericText(u"1.2.3"));
  EXPECT_FALSE(IsNumericText(u"$FF"));
  EXPECT_FALSE(IsNumericText(u""));
  EXPECT_FALSE(IsNumericText(u"-"));
  EXPECT_EQ(UpperCaseText(u"été ω"), u"ÉTÉ Ω");
  EXPECT_DOUBLE_EQ(DegToRad(180), 3.14159265358979323846);
  // These two share the single pixel (9, 9); the pair below only touches along an edge.
  EXPECT_TRUE(RectsIntersect(QRect(0, 0, 10, 10), QRect(9, 9, 5, 5)));
  EXPECT_FALSE(RectsIntersect(QRect(0, 0, 10, 10), QRect(10, 0, 5, 5)));
}

TEST_F(Api, DialogsGoThroughThePromptLayer) {
  std::string file = "projet.pas";
  // An answer has to be queued before the call that shows the dialog, which takes it instead of
  // asking the user.
  QueuePromptAnswer({AnswerCancel, {}, 0});
  EXPECT_FALSE(SelectOpenFile(file, u"Sources Pascal", "*.pas;*.inc", u"Ouvrir"));
  EXPECT_EQ(file, "projet.pas");  // cancelled: unchanged
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].kind, PromptKind::OpenFile);
  EXPECT_EQ(PromptLog()[0].filter, "Sources Pascal (*.pas *.inc)");
  EXPECT_EQ(PromptLog()[0].caption, "Ouvrir");
  QueuePromptAnswer({AnswerOk, "/tmp/été.pas", 0});
  EXPECT_TRUE(SelectSaveFile(file, u"Sources", "*.pas", u"Enregistrer"));
  EXPECT_EQ(file, "/tmp/été.pas");
  // A start name written the system's way opens the dialog on its Linux path.
  file = "/TMP\\Base";
  QueuePromptAnswer({AnswerCancel, {}, 0});
  EXPECT_FALSE(SelectSaveFile(file, u"Sources", "*.pas", u"Enregistrer"));
  EXPECT_EQ(PromptLog().back().value, "/tmp/Base");
  // Starts with a colour other than the answer, so that the change can be seen.
  uint32_t colour = 0xFF;
  QueuePromptAnswer({AnswerOk, {}, 0x00FF00});
  EXPECT_TRUE(SelectColor(colour));
  EXPECT_EQ(colour, 0x00FF00u);
}

TEST_F(Api, MenuItemsAndCaption) {
  QAction* open = FindChildAction(10);
  ASSERT_TRUE(open);
  // Disabled first and then enabled, so both directions are seen whatever state the item began in.
  SetMenuItemEnabled(10, false);
  EXPECT_FALSE(open->isEnabled());
  SetMenuItemEnabled(10, true);
  EXPECT_TRUE(open->isEnabled());
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::red);
  picture.save(folder.filePath("ouvrir.bmp"), "BMP");
  // The picture is saved as "ouvrir.bmp" and looked up as "Ouvrir.Bmp", so the search must also
  // ignore case.
  SetMenuItemBitmap(10, "Ouvrir.ico");  // the name's extension gives way to .Bmp
  EXPECT_FALSE(open->icon().isNull());
  // Neither a file nor a resource has this name, so the item stays without an icon.
  SetMenuItemBitmap(15, "absent");
  EXPECT_TRUE(FindChildAction(15)->icon().isNull());

  SetFormCaption(u"Réglages ☃");
  EXPECT_EQ(gallery->form->windowTitle(), QString::fromStdU16String(u"Réglages ☃"));
}

}  // namespace
