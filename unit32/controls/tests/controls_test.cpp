// Form controls made from records on an offscreen form: captions painted by the controls themselves,
// borders, combo styles, owner-drawn and sorted items, the themed button's keys and radio buttons
// without a chain.
#include <QTest>

#include "unit32/controls/owneritems.h"
#include "unit32/controls/tsimple.h"
#include "unit32/controls/tunicoderadiobutton.h"
#include "unit32/controls/tvcheckbox.h"
#include "unit32/controls/tvcombobox.h"
#include "unit32/controls/tvlistbox.h"
#include "unit32/controls/tvmemo.h"
#include "unit32/controls/tvxpbutton.h"
#include "unit32/engine/tests/harness.h"

namespace {

// Gives each test a new form that is already shown. Record fills in the fields the tests share,
// and Make creates a control on the form's client, loads the record into it and shows it.
class Controls : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    form = new HmiForm;
    form->resize(400, 300);
    form->show();
  }
  AttributsFig Record(uint8_t kind, QRect bounds) {
    AttributsFig r;
    r.kind = kind;
    r.left = int16_t(bounds.left());
    r.top = int16_t(bounds.top());
    // Computed from the width because QRect::right() is one less. Bounds at left 10 with width 200
    // store right 210, and right - left gives 200 again.
    r.right = int16_t(bounds.left() + bounds.width());
    r.bottom = int16_t(bounds.top() + bounds.height());
    r.foreColor = clBlack;
    r.backColor = clWhite;
    return r;
  }
  template <typename Control>
  Control* Make(const AttributsFig& r) {
    auto* c = new Control(form->Client());
    c->Load(r);
    c->show();
    return c;
  }
  // The rows of the widget that hold dark pixels right of the box.
  static std::pair<int, int> InkRows(QWidget* w) {
    // Columns start at 18 to skip the box, and a lightness below 100 of 255 counts as ink. The
    // first inked row is kept while the last one moves down; a blank picture gives {-1, -1}.
    QImage shot = w->grab().toImage();
    int first = -1, last = -1;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 18; x < shot.width(); ++x)
        if (shot.pixelColor(x, y).lightness() < 100) {
          if (first < 0) first = y;
          last = y;
        }
    return {first, last};
  }

  HmiForm* form = nullptr;
};

TEST_F(Controls, CheckBoxShowsTheFirstLineOfItsCaptionARadioButtonAll) {
  AttributsFig r = Record(KindSwitch, QRect(10, 10, 200, 60));
  // The record holds single-byte text, where \xEA is the "ê" of Windows-1252; the loaded caption
  // is expected in UTF-16.
  r.text = "Marche\nArr\xEAt";
  auto* box = Make<TVCheckBox>(r);
  EXPECT_EQ(box->SourceCaption, u"Marche\nArrêt");
  auto [boxFirst, boxLast] = InkRows(box);
  int line = box->fontMetrics().height();
  // Without ink both rows would be -1, and their difference of 0 would pass the one-line check
  // below.
  ASSERT_GE(boxFirst, 0);
  EXPECT_LE(boxLast - boxFirst, line);  // one line

  auto* radio = new TUnicodeRadioButton(form->Client());
  radio->setGeometry(10, 100, 200, 60);
  // Takes the text from the check box, so both widgets hold the same two lines and differ only in
  // how many they paint.
  radio->setText(box->text());
  radio->show();
  auto [radioFirst, radioLast] = InkRows(radio);
  EXPECT_GT(radioLast - radioFirst, line);  // both lines
}

TEST_F(Controls, WindowBordersFollowTheFlagsAndColours) {
  AttributsFig r = Record(KindWindow, QRect(0, 0, 100, 100));
  // Equal colours and no flags expect no frame; the second case changes both the flags and the
  // foreground before it expects a box.
  r.backColor = r.foreColor = 0x808080;
  EXPECT_EQ(Make<TSimple>(r)->frameShape(), QFrame::NoFrame);
  r.flags = 2;
  r.foreColor = clBlack;
  EXPECT_EQ(Make<TSimple>(r)->frameShape(), QFrame::Box);
}

TEST_F(Controls, ComboStylesAndOwnerDrawnItems) {
  AttributsFig r = Record(KindCombo, QRect(0, 0, 150, 22));
  r.optionA = 3;
  EXPECT_FALSE(Make<TVComboBox>(r)->isEditable());  // a drop-down list
  r.optionA = 2;
  EXPECT_TRUE(Make<TVComboBox>(r)->isEditable());
  // optionA is still 2, which gave an editable combo just above, so this shows that owner drawing
  // takes precedence over the edit field.
  r.optionC = 1;
  auto* owner = Make<TVComboBox>(r);
  EXPECT_TRUE(owner->OwnerDrawn);
  EXPECT_FALSE(owner->isEditable());
  EXPECT_TRUE(dynamic_cast<OwnerDrawDelegate*>(owner->itemDelegate()));

  // The empty part before the first code 1 means no picture. The literal is split before "12"
  // because a hexadecimal escape takes in every hexadecimal digit that follows, so \x0112 would be
  // one character.
  owner->AddItem(u"\x01Vanne ☃\x01$0000FF\x01" u"12");
  owner->AddItem(u"Pompe");
  EXPECT_EQ(owner->ItemText(0), u"Vanne ☃");
  EXPECT_EQ(owner->ItemText(1), u"Pompe");
  EXPECT_TRUE(owner->itemData(0, OwnerAttributesRole).toBool());
  EXPECT_EQ(owner->itemData(0, OwnerColourRole).toUInt(), 0x0000FFu);
  EXPECT_EQ(owner->itemData(0, OwnerOffsetRole).toInt(), 12);
  // An item without code 1 stays plain text even in an owner-drawn combo.
  EXPECT_FALSE(owner->itemData(1, OwnerAttributesRole).toBool());
  owner->SetComboText(u"POMPE");  // no edit field: selects the item of that text
  EXPECT_EQ(owner->currentIndex(), 1);

  // Covers the decimal form of the colour and an offset with a sign and trailing letters.
  OwnerItem item = ParseOwnerItem(QString::fromUtf16(u"\x01Texte\x01" u"255\x01-3px"));
  EXPECT_EQ(item.colour.value(), 255u);
  EXPECT_EQ(item.offset, -3);
  EXPECT_TRUE(item.picture.isNull());
}

TEST_F(Controls, SortedListKeepsItsItemsInOrderWithoutRegardToCase) {
  AttributsFig r = Record(KindListBox, QRect(0, 0, 150, 100));
  r.optionB = 1;
  auto* list = Make<TVListBox>(r);
  // Added out of order and in mixed case: by character code the capitals would come first, giving
  // Pompe, Vanne, alarme, moteur.
  for (const char16_t* item : {u"moteur", u"Vanne", u"alarme", u"Pompe"}) list->AddItem(item);
  EXPECT_EQ(list->ItemText(0), u"alarme");
  EXPECT_EQ(list->ItemText(1), u"moteur");
  EXPECT_EQ(list->ItemText(2), u"Pompe");
  EXPECT_EQ(list->ItemText(3), u"Vanne");
  // Adding items must not select one.
  EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(Controls, MemoLines) {
  AttributsFig r = Record(KindEdit, QRect(0, 0, 150, 100));
  r.multiLine = 1;
  auto* memo = Make<TVMemo>(r);
  // A new memo counts no lines rather than one empty line, so the first line added gets index 0.
  EXPECT_EQ(memo->LineCount(), 0);
  memo->AddLine(u"un");
  memo->AddLine(u"deux ☃");
  EXPECT_EQ(memo->LineCount(), 2);
  EXPECT_EQ(memo->Line(1), u"deux ☃");
  // An index equal to the line count reads as empty text.
  EXPECT_EQ(memo->Line(2), u"");
}

TEST_F(Controls, SpaceOnTheThemedButtonLatchesPressAndRelease) {
  auto* button = new TVXPButton(form->Client());
  button->show();
  button->setFocus();
  QTest::keyPress(button, Qt::Key_Space);
  EXPECT_TRUE(button->PressLatch);
  EXPECT_TRUE(button->PressedLook);
  // Checked while the key is still down, to show that the release latch is set by the release and
  // not by the press.
  EXPECT_FALSE(button->ReleaseLatch);
  QTest::keyRelease(button, Qt::Key_Space);
  EXPECT_TRUE(button->ReleaseLatch);
  EXPECT_FALSE(button->PressedLook);
}

TEST_F(Controls, RadioButtonWithoutChainUnchecksItsSiblings) {
  auto* a = new TUnicodeRadioButton(form->Client());
  auto* b = new TUnicodeRadioButton(form->Client());
  // Its parent is the form itself and not the client, so it is no sibling of the other two and
  // must stay checked when b is.
  auto* elsewhere = new TUnicodeRadioButton(form);  // another parent
  a->SetChecked(true);
  elsewhere->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(elsewhere->Checked());
  // Checking a button also moves the tab stop: b can be reached with Tab, while a takes the focus
  // only by a click.
  EXPECT_EQ(b->focusPolicy(), Qt::StrongFocus);  // the checked button is the tab stop
  EXPECT_EQ(a->focusPolicy(), Qt::ClickFocus);
}

}  // namespace
