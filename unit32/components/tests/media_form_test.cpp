// The animation and rich edit components on a form: built in place of their hosts, their properties,
// files and stream data.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "avitestfile.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/components/animate.h"
#include "unit32/components/builtinanimations.h"
#include "unit32/components/richedit.h"
#include "unit32/controls/tsimple.h"
#include "unit32/engine/component.h"
#include "unit32/engine/resources.h"
#include "unit32/forms/formdescription.h"

namespace {

// Tests the two components from both sides. SetUp registers both component kinds, asks for the
// unit MEDIA and takes from its form the controls Anim and Notes, then the components these hold
// in RunObject. A test calls the component and checks the effect on the control, or compares the
// bytes the component saves. The components belong to their controls, so the raw pointers here are
// only borrowed.
class MediaForm : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterAnimate();
    RegisterRichEdit();
    unit = &Unit("MEDIA");
    // A dynamic_cast gives null for a null pointer as well as for an object of another class, so
    // the assertion below also catches a host that was never replaced by its control. A fatal
    // failure in SetUp keeps the test body from running on null pointers.
    anim = dynamic_cast<TSAnimate*>(FindFormComponent(unit->form, "Anim"));
    notes = dynamic_cast<TSRichEdit*>(FindFormComponent(unit->form, "Notes"));
    ASSERT_TRUE(anim && notes);
    animate = dynamic_cast<Animate*>(anim->RunObject.get());
    rich = dynamic_cast<RichEdit*>(notes->RunObject.get());
    ASSERT_TRUE(animate && rich);
  }

  // One common pixel format lets two grabs be compared with ==, which also looks at the format.
  // RGB32 leaves alpha out of the comparison.
  QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  FormUnit* unit = nullptr;
  TSAnimate* anim = nullptr;
  TSRichEdit* notes = nullptr;
  Animate* animate = nullptr;
  RichEdit* rich = nullptr;
};

// The bytes are returned as a copy, because the writer that holds them ends with this function.
std::vector<uint8_t> Saved(Component& c) {
  FormWriter out;
  c.Save(out);
  return out.data();
}

TEST_F(MediaForm, HostsGiveWayToTheirControlsAtTheFirstRun) {
  EXPECT_FALSE(animate->ControlPending());
  EXPECT_EQ(animate->Control(), anim);
  EXPECT_EQ(rich->Control(), notes);
  EXPECT_TRUE(unit->form->findChildren<TSimple*>().empty()) << "the hosts are gone";
  EXPECT_EQ(anim->geometry(), QRect(10, 10, 120, 80));
  EXPECT_EQ(notes->geometry(), QRect(10, 100, 290, 140));
  EXPECT_EQ(anim->Color(), QColor(255, 255, 0));
  // The form's data selects animation 4. The number is the name's place in the list the properties
  // test checks, counted from AviNone as 0, so 4 is AviCopyFiles.
  EXPECT_EQ(anim->FrameCount(), int(BuiltinAnimationFrames(4).size()));
  EXPECT_EQ(notes->BackColor, 0x00E0FFFFu);
  EXPECT_EQ(notes->ForeColor, 0x00000080u);
  EXPECT_EQ(notes->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  HmiObject* count = FindFormComponent(unit->form, "Count");
  EXPECT_EQ(count->GroupPrevious, anim) << "the group chain holds the control";
  EXPECT_EQ(anim->GroupNext, count);
  std::vector<HmiObject*> active;
  // Comparing the whole vector checks the order too, and that nothing else on the form is active.
  for (auto [object, form] : ActiveObjects()) active.push_back(object);
  EXPECT_EQ(active, (std::vector<HmiObject*>{anim, notes}));

  notes->setPlainText("Bonjour");
  unit->form->show();
  Steps(2);
  QImage shown = Grab(unit->form->Client());
  QImage picture = Grab(anim);
  // Cutting the control's rectangle out of the client area's picture and finding the control's own
  // picture there shows that it is visible, in its place and not covered by anything, such as a
  // leftover host.
  EXPECT_EQ(shown.copy(anim->geometry()), picture);
  EXPECT_EQ(shown.copy(notes->geometry()), Grab(notes));
  // Each comparison adds 0 or 1, so this counts the pixels that differ from the yellow background.
  int drawn = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) drawn += picture.pixelColor(x, y) != QColor(255, 255, 0);
  EXPECT_GT(drawn, 100) << "a frame is drawn on the control's colour";
  EXPECT_EQ(picture.pixelColor(2, 2), QColor(255, 255, 0));
}

TEST_F(MediaForm, SaveWritesTheStreamDataAsLoaded) {
  QByteArray resource = *ProgramResource("forms", "MEDIA");
  FormDescription description = ParseFormDescription({reinterpret_cast<const uint8_t*>(resource.data()), size_t(resource.size())});
  // The expected bytes take another way than Save: the form resource is parsed and each
  // component's description is written out again. The test thus compares two writers that must
  // agree.
  std::map<std::string, std::vector<uint8_t>> expected;
  for (const FormObject& o : description.objects) {
    if (!o.component) continue;
    FormWriter out;
    WriteComponentData(out, *o.component);
    expected[o.record.name] = out.data();
  }
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_EQ(Saved(*animate), expected["Anim"]);
  EXPECT_EQ(Saved(*animate).size(), 257u);
  // Looking for the 257 bytes in the raw resource rules out that the parser and both writers share
  // the same mistake.
  EXPECT_TRUE(resource.contains(QByteArray(reinterpret_cast<const char*>(Saved(*animate).data()), 257)));
  EXPECT_EQ(Saved(*rich), expected["Notes"]);
}

TEST_F(MediaForm, AnimationPropertiesAndFiles) {
  struct Case {
    int index;
    const char* name;
    const char* value;
  };
  // Both strings start as "x", so the last case, an index with no property, passes only if
  // GetProperty clears them.
  for (const Case& c : std::vector<Case>{{1, "CommonAvi", "AviCopyFiles"}, {2, "Test", "Stop"},
                                         {3, "FileName", "Anims\\Rotor.avi"}, {4, "", ""}}) {
    std::string name = "x", value = "x";
    animate->GetProperty(c.index, name, value);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(value, c.value);
  }
  animate->ListPropertyNames();
  // An entry "##n" opens the names for property n. Property 3, the file name, has no fixed choices
  // and so no entry.
  EXPECT_EQ(PropertyNames(), (std::vector<std::u16string>{u"##1", u"AviNone", u"AviFindFolder", u"AviFindFile",
                                                          u"AviFindComputer", u"AviCopyFiles", u"AviCopyFile",
                                                          u"AviRecycleFile", u"AviEmptyRecycle", u"AviDeleteFile",
                                                          u"##2", u"Start", u"Stop"}));

  animate->SetProperty(2, "Start");
  EXPECT_EQ(animate->TestRunning, 1);
  EXPECT_TRUE(anim->IsActive());
  // Choosing another animation ends the running test, so both the component's flag and the
  // control's activity must fall back.
  animate->SetProperty(1, "AviDeleteFile");
  EXPECT_EQ(animate->CommonAvi, 8);
  EXPECT_EQ(animate->TestRunning, 0);
  EXPECT_FALSE(anim->IsActive());
  EXPECT_EQ(anim->Picture(), BuiltinAnimationFrames(8)[0]);
  animate->SetProperty(1, "AviSomething");
  EXPECT_EQ(animate->CommonAvi, 8) << "an unknown name leaves the value";
  animate->SetProperty(1, "AviNone");
  // With AviNone there are no frames, so asking for activity has no effect.
  animate->SetActive(true);
  EXPECT_EQ(animate->TestRunning, 0);
  EXPECT_EQ(anim->FrameCount(), 0);
  EXPECT_FALSE(anim->IsActive());

  QTemporaryDir dir;
  AviLayout layout;
  layout.palette = {qRgb(0, 0, 0), qRgb(255, 0, 0)};
  // The third frame carries no data but still counts, hence the 3 expected below.
  layout.frames = {QByteArray("\x06\x01\x00\x01", 4), QByteArray("\x03\x00\x00\x01", 4), QByteArray()};
  QFile file(dir.filePath("clip.avi"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(MakeAvi(layout));
  // Closing flushes the clip to disk before the component opens it by name.
  file.close();
  std::string path = dir.filePath("clip.avi").toStdString();
  animate->SetProperty(3, path);
  EXPECT_EQ(animate->AnimationFile, path);
  EXPECT_EQ(anim->FrameCount(), 3);
  // The control is changed behind the component's back, which still remembers the path. If the
  // same name were loaded again, the count would return to 3; the 12 frames of animation 2 show
  // that it was not.
  anim->SetCommonAvi(2);
  animate->SetAnimation(path);
  EXPECT_EQ(anim->FrameCount(), 12) << "the same name again changes nothing";
  animate->SetAnimation(dir.filePath("none.avi").toStdString());
  EXPECT_EQ(anim->FrameCount(), 12) << "a name that is neither file nor resource keeps the animation";

  animate->Rebuild();
  EXPECT_FALSE(anim->isEnabled());
}

TEST_F(MediaForm, RichEditFilesLinesAndProperties) {
  ASSERT_TRUE(rich->LoadFromFile(std::string(FIXTURE_DIR) + "/sample.rtf"));
  // The line separator U+2028 is a break inside a paragraph, so the last entry stays one line and
  // the file gives three, not four.
  std::vector<std::u16string> lines = {u"Plain bold italic under line gone", u"Café € Ω blue", u"\tend\u2028next"};
  EXPECT_EQ(rich->GetLines(), lines);
  EXPECT_FALSE(rich->IsModified());
  notes->setFocus();
  QTest::keyClicks(notes, "Z");
  EXPECT_TRUE(rich->IsModified());
  EXPECT_FALSE(rich->LoadFromFile(std::string(FIXTURE_DIR) + "/missing.rtf"));
  // The typed letter left the modified mark set. A failed load that had already emptied or
  // replaced the text would be expected to clear it, as the successful load above did.
  EXPECT_TRUE(rich->IsModified()) << "a missing file leaves the text";

  QTemporaryDir dir;
  std::string saved = dir.filePath("out.rtf").toStdString();
  ASSERT_TRUE(rich->SaveToFile(saved));
  // The lines are taken before the reload replaces them, with the typed letter included, so the
  // comparison covers an edited text and not just the fixture.
  std::vector<std::u16string> typed = rich->GetLines();
  ASSERT_TRUE(rich->LoadFromFile(saved));
  EXPECT_EQ(rich->GetLines(), typed);

  std::string name, value;
  rich->GetProperty(1, name, value);
  EXPECT_EQ(name + "=" + value, "Scrollbars=True");
  rich->SetProperty(1, "False");
  EXPECT_EQ(rich->WithScrollBars, 0);
  rich->ListPropertyNames();
  EXPECT_EQ(PropertyNames(), (std::vector<std::u16string>{u"##1", u"True", u"False"}));
  rich->Rebuild();
  EXPECT_FALSE(notes->isEnabled());
}

// Run builds only for the component's own host; until then the file and line operations find nothing.
TEST_F(MediaForm, ComponentsWithoutTheirHostStayPending) {
  RichEdit lone;
  Animate other;
  // The current object is a control that already holds another component, so neither of these two
  // is its RunObject. Run and Rebuild must then leave both pending and the control on the form
  // untouched, as the last check confirms.
  CurrentObject = notes;
  lone.Run();
  other.Rebuild();
  EXPECT_TRUE(lone.ControlPending());
  EXPECT_TRUE(other.ControlPending());
  EXPECT_FALSE(lone.LoadFromFile(std::string(FIXTURE_DIR) + "/sample.rtf"));
  EXPECT_FALSE(lone.SaveToFile("/tmp/never.rtf"));
  EXPECT_TRUE(lone.GetLines().empty());
  EXPECT_FALSE(lone.IsModified());
  EXPECT_EQ(FindFormComponent(unit->form, "Notes"), notes);
}

}  // namespace
