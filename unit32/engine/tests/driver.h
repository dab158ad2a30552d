#pragma once
// The window tests' driver: input as a person gives it. Mouse and keys go through the toolkit's own event
// path (the engine's latches, focus on click, the window a click activates), the engine runs a pass
// between the steps of a gesture as the application loop would, and pictures of the windows are saved
// beside the test program. Inside a modal form's own loop, a Script plays one step per turn of that loop.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"

class DriverTest : public EngineTest {
 protected:
  // Gestures as steps without passes between them: a Script plays them inside a modal loop, the
  // driver's own verbs play them with a pass after each.
  using Step = std::function<void()>;

  static QWidget* Widget(HmiForm* form, const std::string& name) {
    HmiObject* object = form ? FindFormComponent(form, name) : nullptr;
    EXPECT_TRUE(object) << name;
    return object ? object->Widget() : nullptr;
  }
  static QPoint Centre(QWidget* w) { return w->rect().center(); }
  // The form is shown and its first pass has run: what a person sees of it is set up.
  static bool Opened(HmiForm* form) { return form && form->isVisible() && !form->OpeningFlag; }

  // A click activates the window it lands in, as the window manager does; a popup menu is never
  // activated, so the window under it keeps the focus it gets back when the menu closes.
  static void Activate(QWidget* w) {
    QWidget* window = w->window();
    if (window->windowType() != Qt::Popup && QApplication::activeWindow() != window) {
      window->raise();
      window->activateWindow();
      QApplication::setActiveWindow(window);
    }
  }
  static Step PressStep(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers mods = {}) {
    return [w, at, button, mods] {
      Activate(w);
      QEnterEvent enter(at, w->mapTo(w->window(), at), w->mapToGlobal(at));
      QApplication::sendEvent(w, &enter);
      QTest::mouseMove(w, at);
      QTest::mousePress(w, button, mods, at);
    };
  }
  static Step ReleaseStep(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                          Qt::KeyboardModifiers mods = {}) {
    return [w, at, button, mods] { QTest::mouseRelease(w, button, mods, at); };
  }
  static Step MoveStep(QWidget* w, QPoint at) {
    return [w, at] { QTest::mouseMove(w, at); };
  }
  // A key press and its release go to the widget that holds the keyboard focus, as typed keys do.
  // Delete carries the DEL character, as the X server's keyboard gives it (the toolkit's test keys give
  // it no text).
  static Step KeyStep(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    return [key, mods] {
      if (key == Qt::Key_Delete) QTest::sendKeyEvent(QTest::Press, FocusTarget(), key, QString(QChar(0x7F)), mods);
      else QTest::keyPress(FocusTarget(), key, mods);
    };
  }
  static Step KeyUpStep(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    return [key, mods] {
      if (key == Qt::Key_Delete) QTest::sendKeyEvent(QTest::Release, FocusTarget(), key, QString(QChar(0x7F)), mods);
      else QTest::keyRelease(FocusTarget(), key, mods);
    };
  }
  // Each character goes to the widget that holds the focus when it is typed (a key may move the focus,
  // as the first key of a grid cell opens its editor).
  // A character beyond ASCII comes as the key of its capital with its own text, as a keyboard sends it.
  static Step TypeStep(const QString& text) {
    return [text] {
      for (QChar c : text) {
        if (c.unicode() < 128) QTest::keyClicks(FocusTarget(), QString(c));
        else QTest::sendKeyEvent(QTest::Click, FocusTarget(), Qt::Key(c.toUpper().unicode()), QString(c), {});
      }
    };
  }
  static QWidget* FocusTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return QApplication::activeWindow();
  }

  // The mouse as the window system gives it to the widget's window at that point: the pointer comes
  // there, and a press goes to whatever widget is under it when the press arrives (another may have
  // come over the point meanwhile), its release to the widget that took the press. A double click comes
  // whole within the step, as a quick hand gives it (or any on a busy machine): its second press goes to
  // whatever the first one put under the pointer.
  static Step WindowPressStep(QWidget* w, QPoint at, bool doubleClick = false) {
    return [w, at, doubleClick] {
      Activate(w);
      QWindow* window = w->window()->windowHandle();
      const QPoint p = w->mapTo(w->window(), at);
      QTest::mouseMove(window, p);
      if (doubleClick) QTest::mouseDClick(window, Qt::LeftButton, {}, p);
      else QTest::mousePress(window, Qt::LeftButton, {}, p);
    };
  }
  static Step WindowReleaseStep(QWidget* w, QPoint at) {
    return [w, at] { QTest::mouseRelease(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), at)); };
  }

  // The mouse enters, presses, a pass, releases, a pass.
  void Click(QWidget* w, QPoint at = {-1, -1}, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {}) {
    ASSERT_TRUE(w);
    if (at == QPoint(-1, -1)) at = Centre(w);
    Play(PressStep(w, at, button, mods));
    Play(ReleaseStep(w, at, button, mods));
  }
  void Click(HmiForm* form, const std::string& name) { Click(Widget(form, name)); }
  // A right click as the window system gives it: the press, the context-menu request at that place (which
  // goes up the parents until one answers it), a pass, and the release, which goes to a popup opened by
  // the press.
  void RightClick(QWidget* w, QPoint at = {-1, -1}) {
    ASSERT_TRUE(w);
    if (at == QPoint(-1, -1)) at = Centre(w);
    Play([w, at] {
      PressStep(w, at, Qt::RightButton)();
      QContextMenuEvent request(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
      QApplication::sendEvent(w, &request);
    });
    const QPoint global = w->mapToGlobal(at);
    Play([w, at, global] {
      QWidget* popup = QApplication::activePopupWidget();
      QWidget* target = popup ? popup : w;
      QTest::mouseRelease(target, Qt::RightButton, {}, popup ? popup->mapFromGlobal(global) : at);
    });
  }
  // A click on the window's close box, as the window system reports it: a close event to the window's
  // own native window, then a pass.
  void CloseBox(QWidget* window) {
    ASSERT_TRUE(window && window->windowHandle());
    Play([window] {
      QCloseEvent close;
      QApplication::sendEvent(window->windowHandle(), &close);
    });
  }
  // A press and its release that arrive within one engine pass.
  void QuickClick(QWidget* w, QPoint at = {-1, -1}) {
    ASSERT_TRUE(w);
    if (at == QPoint(-1, -1)) at = Centre(w);
    PressStep(w, at)();
    Play(ReleaseStep(w, at));
  }
  // A click, then the second press as the toolkit gives it to a widget: the double-click alone.
  void DoubleClick(QWidget* w, QPoint at = {-1, -1}) {
    ASSERT_TRUE(w);
    if (at == QPoint(-1, -1)) at = Centre(w);
    Click(w, at);
    Play([w, at] { QTest::mouseDClick(w, Qt::LeftButton, {}, at); });
    Play(ReleaseStep(w, at));
  }
  // Press on the source, move straight to the target in a few moves with passes between, over whatever
  // lies on the way (the next items of a list among it), release there. While the button is held the
  // moves and the release go to the widget that took the press, at positions taken from the screen, as
  // the toolkit's mouse grab delivers them.
  void Drag(QWidget* from, QPoint fromAt, QWidget* to, QPoint toAt) {
    ASSERT_TRUE(from && to);
    Play(PressStep(from, fromAt));
    const QPoint over = from->mapFromGlobal(to->mapToGlobal(toAt));
    constexpr int Moves = 6;
    for (int i = 1; i <= Moves; ++i) Play(MoveStep(from, fromAt + (over - fromAt) * i / Moves));
    Play(ReleaseStep(from, over));
    Steps(1);
  }
  // A key held over one pass, then released.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    Play(KeyStep(key, mods));
    Play(KeyUpStep(key, mods));
  }
  // A key pressed and released within one pass: a quick tap, or any key on a busy machine.
  void Tap(Qt::Key key) {
    Play([key] {
      KeyStep(key)();
      KeyUpStep(key)();
    });
  }
  void Type(const QString& text) { Play(TypeStep(text)); }
  // The field clicked, its old text selected and typed over (or erased).
  void TypeOver(QWidget* field, const QString& text) {
    Click(field);
    Key(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) Key(Qt::Key_Backspace);
    else Type(text);
  }

  // An item chosen in a drop-down list: a click on its arrow opens the list (the middle of a box with an
  // edit field is its text), a click on the item takes it.
  void Choose(QComboBox* box, const QString& text) {
    ASSERT_TRUE(box);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    Click(box, QPoint(box->width() - 6, box->height() / 2));
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(StepUntil([view] { return view->isVisible(); })) << box->objectName().toStdString() << "'s list opens";
    const QRect at = view->visualRect(box->model()->index(index, 0));
    if (view->viewport()->rect().contains(at.center())) {
      Click(view->viewport(), at.center());
    } else {
      while (view->currentIndex().row() != index) KeyStep(view->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up)();
      Key(Qt::Key_Return);
    }
    ASSERT_EQ(box->currentIndex(), index);
  }
  void Choose(HmiForm* form, const std::string& name, const QString& text) {
    Choose(qobject_cast<QComboBox*>(Widget(form, name)), text);
  }

  // The form's grid of that name, made the current object of the form code's calls.
  static TQlGrid* FormGrid(HmiForm* form, const std::string& name) {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject(name)) << name;
    return dynamic_cast<TQlGrid*>(CurrentObject);
  }
  static std::u16string CellText(HmiForm* form, const std::string& grid, int col, int row) {
    return FormGrid(form, grid) ? GetCellText(col, row) : std::u16string();
  }
  // The column titles (the first row's texts) that the grid's columns cut, as a person reads them.
  static std::vector<std::string> CutTitles(TQlGrid* grid) {
    std::vector<std::string> cut;
    for (int col = 0; grid && col < grid->ColCount(); ++col) {
      const QString title = QString::fromStdU16String(grid->CellText(col, 0));
      if (grid->ColWidth(col) < QFontMetrics(grid->font()).horizontalAdvance(title) + 4) cut.push_back(title.toStdString());
    }
    return cut;
  }
  // A click on the grid's cell; a row out of view is reached with the arrow keys from the top row shown.
  void ClickCell(TQlGrid* grid, int col, int row) {
    ASSERT_TRUE(grid);
    QWidget* view = grid->viewport();
    if (!view->rect().contains(grid->CellRect(col, row))) {
      const int top = grid->TopLeft().y();
      Click(view, grid->CellRect(col, top).center());
      for (int r = top; r != row; r += row > top ? 1 : -1) KeyStep(row > top ? Qt::Key_Down : Qt::Key_Up)();
      Steps(1);
    }
    ASSERT_TRUE(view->rect().contains(grid->CellRect(col, row))) << col << "," << row;
    Click(view, grid->CellRect(col, row).center());
    ASSERT_EQ(grid->CurrentCell(), QPoint(col, row));
  }
  // The cell typed: clicked, its editor opened with Enter, the old text selected and typed over (or
  // erased), and Enter to keep it.
  void Type(TQlGrid* grid, int col, int row, const QString& text) {
    ClickCell(grid, col, row);
    Key(Qt::Key_Return);
    ASSERT_TRUE(grid->EditorShown()) << "the cell " << col << "," << row << " takes typing";
    Key(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) Key(Qt::Key_Backspace);
    else Type(text);
    Key(Qt::Key_Return);
  }
  // A click on whatever the grid shows at the cell's place: a fixed cell, a cell that takes no typing.
  void ClickOn(TQlGrid* grid, int col, int row) {
    ASSERT_TRUE(grid);
    Click(grid->viewport(), grid->CellRect(col, row).center());
  }
  // A cell the test names, for its failures.
  struct NamedCell {
    const char* what;
    int col, row;
  };
  // With the focus on a cell, a click on each cell given, then the keys with which a person changes a
  // cell, one set after each click (a digit and Return, Return then a digit and Return, Backspace,
  // Delete): no editor opens, and neither the focused cell nor the clicked one changes.
  void ExpectNoKeyChangesACellAfterClicking(TQlGrid* grid, QPoint focused, std::initializer_list<NamedCell> clicked) {
    ASSERT_TRUE(grid);
    auto key = [](Qt::Key k) { return std::vector<Step>{KeyStep(k), KeyUpStep(k)}; };
    auto join = [](std::initializer_list<std::vector<Step>> parts) {
      std::vector<Step> all;
      for (const std::vector<Step>& part : parts) all.insert(all.end(), part.begin(), part.end());
      return all;
    };
    const std::pair<const char*, std::vector<Step>> keySets[] = {
        {"7 Return", join({{TypeStep("7")}, key(Qt::Key_Return)})},
        {"Return 7 Return", join({key(Qt::Key_Return), {TypeStep("7")}, key(Qt::Key_Return)})},
        {"Backspace", key(Qt::Key_Backspace)},
        {"Delete", key(Qt::Key_Delete)}};
    for (const NamedCell& c : clicked)
      for (const auto& [name, steps] : keySets) {
        SCOPED_TRACE(std::string(c.what) + " clicked, then " + name);
        ClickCell(grid, focused.x(), focused.y());
        const std::u16string focusedText = grid->CellText(focused.x(), focused.y());
        const std::u16string clickedText = grid->CellText(c.col, c.row);
        ClickOn(grid, c.col, c.row);
        for (const Step& step : steps) Play(step);
        EXPECT_FALSE(grid->EditorShown());
        EXPECT_EQ(grid->CellText(focused.x(), focused.y()), focusedText);
        EXPECT_EQ(grid->CellText(c.col, c.row), clickedText);
      }
  }
  // The cell clicked and typed into, its editor left open: what is typed is not kept yet.
  void TypeUnfinished(TQlGrid* grid, int col, int row, const QString& text) {
    ClickCell(grid, col, row);
    Type(text);
    ASSERT_TRUE(grid->EditorShown()) << "the cell " << col << "," << row << " is being typed";
  }
  // The cell clicked and the text typed into it with Enter, all before the window's next pass: a quick
  // hand, or any on a busy machine, types before the window's pass has seen the click.
  void TypeAsSoonAsClicked(TQlGrid* grid, int col, int row, const QString& text) {
    ASSERT_TRUE(grid);
    const QPoint at = grid->CellRect(col, row).center();
    Play([grid, at, text] {
      PressStep(grid->viewport(), at)();
      ReleaseStep(grid->viewport(), at)();
      TypeStep(text)();
      KeyStep(Qt::Key_Return)();
      KeyUpStep(Qt::Key_Return)();
    });
  }
  // The cell's drop-down opened by a double-click on its arrow, and the item clicked in the list.
  void Pick(TQlGrid* grid, int col, int row, const QString& item) {
    ClickCell(grid, col, row);
    const QRect cell = grid->CellRect(col, row);
    DoubleClick(grid->viewport(), QPoint(cell.right() - 6, cell.center().y()));
    auto* list = qobject_cast<QListWidget*>(grid->DroppedControl.data());
    ASSERT_TRUE(list && list->isVisible()) << "the drop-down of " << col << "," << row;
    const QList<QListWidgetItem*> found = list->findItems(item, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << item.toStdString();
    const QRect at = list->visualItemRect(found[0]);
    if (list->viewport()->rect().contains(at)) {
      Click(list->viewport(), at.center());
    } else {  // further down the list: the keys move to it, Enter takes it
      Key(Qt::Key_Home);
      while (list->currentItem() != found[0] && list->currentRow() < list->count() - 1) KeyStep(Qt::Key_Down)();
      Key(Qt::Key_Return);
    }
    EXPECT_FALSE(list->isVisible()) << "the list closes";
  }
  // A variable chosen in its drop-down list, then the list dragged onto the grid's cell and released there.
  void Drop(QComboBox* list, const QString& variable, TQlGrid* grid, int col, int row) {
    Choose(list, variable);
    ASSERT_TRUE(grid);
    Drag(list, list->rect().center(), grid->viewport(), grid->CellRect(col, row).center());
    Steps(1);
  }

  // Plays a step, then runs one engine pass.
  void Play(const Step& step) {
    step();
    Steps(1);
  }

  // The steps played one per turn of the loops that wait for messages (a modal form's loop among them),
  // starting at the turn after the next; Run plays the action that opens the modal form. A step made by
  // Until holds the script back until its condition holds (the modal form has opened, say).
  class Script {
   public:
    Script& Click(QWidget* w, QPoint at = {-1, -1}) {
      if (at == QPoint(-1, -1)) at = w->rect().center();
      Then(PressStep(w, at));
      return Then(ReleaseStep(w, at));
    }
    Script& Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
      Then(KeyStep(key, mods));
      return Then(KeyUpStep(key, mods));
    }
    Script& Type(const QString& text) { return Then(TypeStep(text)); }
    // Any other step: a check, a picture, a gesture of the test's own.
    Script& Then(Step step) {
      steps.push_back([step = std::move(step)] {
        step();
        return true;
      });
      return *this;
    }
    // A condition that has not come true within the driver's limit (StepUntil's) fails the test, and the
    // script goes on (to the steps that close the modal form) rather than holding it open for ever.
    Script& Until(std::function<bool()> condition) {
      std::optional<std::chrono::steady_clock::time_point> end;
      steps.push_back([condition = std::move(condition), end]() mutable {
        if (condition()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (!end) end = now + std::chrono::milliseconds(20000);
        if (now < *end) return false;
        ADD_FAILURE() << "a condition of the script did not come true";
        return true;
      });
      return *this;
    }
    Script& Wait(int turns) {
      for (int i = 0; i < turns; ++i) Then([] {});
      return *this;
    }
    std::deque<std::function<bool()>> steps;
  };
  // Runs opener (which opens a modal form and returns when it closes) while the script plays inside
  // its loop; true when every step was played.
  bool Run(Script script, const std::function<void()>& opener) {
    auto pending = std::make_shared<std::deque<std::function<bool()>>>(std::move(script.steps));
    bool skip = true;
    clock.onWait = [pending, skip](int) mutable {
      if (std::exchange(skip, false) || pending->empty()) return;
      if (pending->front()()) pending->pop_front();
    };
    opener();
    clock.onWait = nullptr;
    EXPECT_TRUE(pending->empty()) << pending->size() << " steps were not played";
    return pending->empty();
  }

  // Engine passes until done holds (other processes work meanwhile); false after limitMs.
  bool StepUntil(const std::function<bool()>& done, int limitMs = 20000) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);;) {
      Steps(1);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // The widget's picture, saved under the test program's folder.
  static void Picture(QWidget* w, const std::string& file) {
    EXPECT_TRUE(w->grab().save(QString::fromStdString(DriverPictures() + "/" + file))) << file;
  }
  static std::string DriverPictures() {
#ifdef DRIVER_PICTURES
    return DRIVER_PICTURES;
#elif defined(SCREENSHOT_DIR)
    return SCREENSHOT_DIR;
#else
    return ".";
#endif
  }

  // Answers message boxes whose caption starts with captionStart with button, the others by default.
  static void Answer(const QString& captionStart, int button) {
    SetPromptResponder([captionStart, button](const PromptRequest& r) -> std::optional<PromptAnswer> {
      if (r.kind != PromptKind::Message) return std::nullopt;
      return PromptAnswer{r.caption.startsWith(captionStart) ? button : DefaultMessageBoxButton(r.flags)};
    });
  }
  // Message boxes whose caption starts with captionStart are closed without an answer, by their close box
  // or Escape; the others are answered by default.
  static void CloseUnanswered(const QString& captionStart) {
    SetPromptResponder([captionStart](const PromptRequest& r) -> std::optional<PromptAnswer> {
      if (r.kind != PromptKind::Message) return std::nullopt;
      return PromptAnswer{r.caption.startsWith(captionStart) ? ClosedBoxAnswer(r.flags) : DefaultMessageBoxButton(r.flags)};
    });
  }
  // The next message box shows for real and its close box closes it, as the window system reports that
  // close box: a close event to the box's own native window.
  void CloseNextBox() { PressInNextBox({}, Qt::Key_unknown, true); }
  // The next message box shows for real (nobody answers it for the test; the other prompts are
  // cancelled, the message boxes after it take their default answer): once it is on the screen the
  // texts of its buttons are noted in BoxButtons as a person reads them, and the button that reads press
  // is clicked; or, with a key, that key is typed in it.
  void PressInNextBox(const QString& press, Qt::Key key = Qt::Key_unknown, bool closeBox = false) {
    SetPromptResponder([shown = false](const PromptRequest& r) mutable -> std::optional<PromptAnswer> {
      if (r.kind != PromptKind::Message) return PromptAnswer{AnswerCancel};
      if (!std::exchange(shown, true)) return std::nullopt;
      return PromptAnswer{DefaultMessageBoxButton(r.flags)};
    });
    struct BoxWatch : QObject {
      BoxWatch(QString press, Qt::Key key, bool closeBox, QStringList& read)
          : press(std::move(press)), key(key), closeBox(closeBox), read(read) {}
      bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || event->type() != QEvent::Show || done) return false;
        done = true;
        QTimer::singleShot(0, box, [this, box] {
          read.clear();
          QAbstractButton* pressed = nullptr;
          for (QAbstractButton* button : box->buttons()) {
            read << button->text().remove('&');
            if (read.back() == press) pressed = button;
          }
          if (closeBox) {
            QCloseEvent close;
            QApplication::sendEvent(box->windowHandle(), &close);
          } else if (key != Qt::Key_unknown) {
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
          } else if (pressed) {
            QTest::mouseClick(pressed, Qt::LeftButton);
          } else {
            box->reject();  // no such button: the box goes, as by Escape
          }
        });
        return false;
      }
      QString press;
      Qt::Key key;
      bool closeBox;
      QStringList& read;
      bool done = false;
    };
    boxWatch_ = std::make_unique<BoxWatch>(press, key, closeBox, BoxButtons);
    qApp->installEventFilter(boxWatch_.get());
  }
  QStringList BoxButtons;

  // The window manager's part in showing a window, for the tests that depend on it: a window shown the
  // usual way becomes the active window once the program's own calls of that turn are done (the window
  // manager's answer comes later than they), unless it was shown without taking the activation or takes
  // no focus; popups and tool tips are never activated.
  void WindowManagerActivatesShownWindows() {
    struct Activator : QObject {
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        if (!w->isWindow() || type == Qt::Popup || type == Qt::ToolTip ||
            w->testAttribute(Qt::WA_ShowWithoutActivating) || w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
          return false;
        QTimer::singleShot(0, w, [w] {
          if (w->isVisible()) Activate(w);
        });
        return false;
      }
    };
    windowManager_ = std::make_unique<Activator>();
    qApp->installEventFilter(windowManager_.get());
  }
  // How many questions were asked with a caption starting so.
  static int Asked(const QString& captionStart) {
    int n = 0;
    for (const PromptRequest& r : PromptLog())
      if (r.caption.startsWith(captionStart)) ++n;
    return n;
  }

 private:
  std::unique_ptr<QObject> windowManager_;
  std::unique_ptr<QObject> boxWatch_;
};
