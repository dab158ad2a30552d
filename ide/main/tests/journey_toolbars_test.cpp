// What a new user sees of the main window's tool bars and of the windows beside it: every bitmap
// button of every window shows its picture, the band of the active editor lies beside the others with
// all its tools reachable (a program window open behind it too, and in a narrow main window), and the
// separate windows are owned by the main window; the editor windows show the program's icon.
#include <QApplication>
#include <QMdiSubWindow>
#include <QWindow>

#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/view/ladderview.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/components/bmpbut.h"

namespace {

class ToolBarJourney : public KalbenchDriver {
 protected:
  // The button's picture as a person sees it on the button: every drawn pixel of its glyph in its colour
  // (a disabled button: every dark pixel in the grey of its relief), at one place of the button.
  static bool ShowsPicture(QWidget* host, const BmpBut& button) {
    const QImage strip = button.Glyph.convertToFormat(QImage::Format_ARGB32);
    const QImage glyph = button.GlyphCount == 2 ? strip.copy(0, 0, strip.width() / 2, strip.height()) : strip;
    const QImage shot = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const bool disabled = button.ButtonEnabled == 0 && button.GlyphCount == 1;
    for (int dy = 0; dy + glyph.height() <= shot.height(); ++dy)
      for (int dx = 0; dx + glyph.width() <= shot.width(); ++dx) {
        bool all = true;
        for (int y = 0; y < glyph.height() && all; ++y)
          for (int x = 0; x < glyph.width() && all; ++x) {
            const QRgb pixel = glyph.pixel(x, y);
            if (qAlpha(pixel) != 255) continue;
            const QRgb seen = shot.pixel(dx + x, dy + y) & 0xFFFFFF;
            if (disabled) all = qGray(pixel) >= 0xC0 || seen == 0x808080;
            else all = seen == (pixel & 0xFFFFFF);
          }
        if (all) return true;
      }
    return false;
  }

  // The bitmap buttons of every window of the program, by window and object name.
  static std::vector<std::pair<std::string, HmiObject*>> BitmapButtons() {
    std::vector<std::pair<std::string, HmiObject*>> found;
    for (QWidget* top : QApplication::allWidgets()) {
      HmiObject* object = AsHmi(top);
      if (!object || !dynamic_cast<BmpBut*>(object->RunObject.get())) continue;
      HmiForm* form = FormOf(top);
      found.push_back({(form ? form->Name() : std::string("?")) + "." + top->objectName().toStdString(), object});
    }
    return found;
  }

  // Each button of the band is where the person sees it: inside the main window, and the widget under
  // its middle is the button itself, no other band over it.
  static void ExpectReachable(const char* band) {
    SCOPED_TRACE(band);
    HmiObject* bar = FindFormComponent(MainForm(), band);
    ASSERT_TRUE(bar && bar->Widget()->isVisible());
    for (QObject* child : bar->ChildArea()->children()) {
      HmiObject* button = AsHmi(child);
      if (!button || !dynamic_cast<BmpBut*>(button->RunObject.get()) || !button->Widget()->isVisible()) continue;
      QWidget* w = button->Widget();
      const QPoint middle = w->mapTo(MainForm(), w->rect().center());
      EXPECT_TRUE(MainForm()->rect().contains(middle)) << w->objectName().toStdString() << " inside the window";
      EXPECT_EQ(MainForm()->childAt(middle), w) << w->objectName().toStdString() << " not covered";
    }
  }
};

TEST_F(ToolBarJourney, EveryBitmapButtonShowsItsPicture) {
  StartKalbench();
  New("Switch1", From::ToolBar);
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  Picture(MainObject("Window1"), "toolbar-ladder.png");
  const auto buttons = BitmapButtons();
  ASSERT_GE(buttons.size(), 60u) << "the main window's bands and the other windows' buttons";
  for (const auto& [name, object] : buttons) {
    auto* button = static_cast<BmpBut*>(object->RunObject.get());
    if (button->GlyphCount == 0) continue;
    EXPECT_TRUE(ShowsPicture(object->Widget(), *button)) << name << " (" << button->Bmp() << ")";
  }
}

TEST_F(ToolBarJourney, TheActiveEditorsToolsAreReachableBesideTheOtherBands) {
  StartKalbench();
  New("Switch3", From::ToolBar);  // a program window, which stays open behind the others
  ASSERT_TRUE(StepUntil([] { return ProgramWindowActive; }));
  ExpectReachable("Window6");
  New("Switch1", From::ToolBar);
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  EXPECT_FALSE(MainObject("Window6")->isVisible()) << "the text band goes with the program window in front";
  ExpectReachable("Window3");
  ExpectReachable("Window4");
  Picture(MainObject("Window1"), "toolbar-ladder-and-program.png");

  // A tool taken where the person sees it: the button under the place clicked.
  QWidget* contact = MainObject("Button14");
  QWidget* under = MainForm()->childAt(contact->mapTo(MainForm(), contact->rect().center()));
  ASSERT_EQ(under, contact);
  Click(under);
  EXPECT_EQ(CurrentLadder->CursorIndex(), 4) << "the normally open contact";

  New("Switch2", From::ToolBar);
  ASSERT_TRUE(StepUntil([] { return GrafcetWindowActive && CurrentGrafcet; }));
  EXPECT_FALSE(MainObject("Window4")->isVisible());
  ExpectReachable("Window5");

  // A narrow main window: the bands that do not fit go to a row of their own.
  MainForm()->showNormal();
  MainForm()->resize(700, 600);
  Steps(3);
  ExpectReachable("Window3");
  ExpectReachable("Window5");
  Picture(MainObject("Window1"), "toolbar-narrow.png");
}

TEST_F(ToolBarJourney, SeparateWindowsAreOwnedByTheMainWindow) {
  StartKalbench();
  Choose(28);                       // "Visu dynamique des Variables"
  Choose(29);                       // "Etat Moteur Temps Réel"
  Click(MainObject("Button37"));    // "Liste des Variables"
  Steps(3);
  for (const char* name : {"VisuDyn", "StatusMo", "VarListe"}) {
    SCOPED_TRACE(name);
    HmiForm* form = Form(name);
    ASSERT_TRUE(form && form->isVisible());
    ASSERT_TRUE(form->windowHandle());
    EXPECT_EQ(form->windowHandle()->transientParent(), MainForm()->windowHandle());
    EXPECT_NE(form->windowType(), Qt::Window) << "a window the window system keeps with its owner";
  }
  EXPECT_EQ(MainForm()->windowHandle()->transientParent(), nullptr);
}

// The editor windows in the main window show the program's own picture, never the toolkit's.
TEST_F(ToolBarJourney, EditorWindowsShowTheProgramsIcon) {
  StartKalbench();
  const QIcon program = MainForm()->windowIcon();
  ASSERT_FALSE(program.isNull());
  New("Switch1", From::ToolBar);
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  ASSERT_TRUE(OpenFromTree("Variables"));
  ASSERT_TRUE(StepUntil([this] { return Form("EditVars")->isVisible(); }));
  for (HmiForm* form : {FormOf(CurrentLadder), Form("EditVars")}) {
    SCOPED_TRACE(form->Name());
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_TRUE(sub) << "an MDI window";
    EXPECT_EQ(sub->windowIcon().cacheKey(), program.cacheKey());
  }
}

}  // namespace
