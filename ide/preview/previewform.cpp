// The print preview window APERCU. The pictures Bmp1 and Bmp2 are labels inside the scroll box Window2;
// the first page shown and the page after it fill them, a missing page hides its picture. Dragging
// with the mouse pans the pages.
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "editors/grafcet/print/grafprint.h"
#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/print/ladderprint.h"
#include "editors/ladder/view/ladderview.h"
#include "editors/source/colmemo.h"
#include "editors/source/sourceprint.h"
#include "ide/preview/pagefiles.h"
#include "ide/preview/previewform.h"
#include "unit32/components/bmpbut.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/project/editorstate.h"
#include "unit32/projectui/printtarget.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "APERCU";
constexpr int PictureGap = 18, PreviewScale = 4;
constexpr int MenuPrint = 10, MenuQuit = 11, Menu100 = 12, Menu10 = 13, Menu25 = 14, Menu50 = 15, MenuGoTo = 16,
              MenuPrevious = 17, MenuNext = 18;
constexpr int16_t KeyEnter = 13, KeyPageUp = 33, KeyPageDown = 34, KeyI = 73;

enum class Kind { None, Ladder, Grafcet, Source };

struct ZoomButton {
  const char* name;
  int percent, menu;
};
// The order matters: InitPreviewForm binds ZoomHandler<0> to ZoomHandler<3> by position in this
// table, so Button5 has to stay at index 2.
constexpr ZoomButton ZoomButtons[] = {{"Button2", 10, Menu10}, {"Button3", 25, Menu25}, {"Button5", 50, Menu50},
                                      {"Button6", 100, Menu100}};

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
// Null until the window first opens, and again after FreePreviewForm. PagesHandler builds the
// pictures only while this is null, and ShowPages does nothing then.
QScrollArea* scroller = nullptr;
QLabel* pictures[2] = {};
Kind kind = Kind::None;
// The editor whose pages are shown: printing prints it, whichever editor came in front since.
QPointer<QWidget> previewed;
// firstPage counts from 1 and is the left page of the pair. zoom is the percentage asked for, not
// the decoder's step: 10 is kept as 10 although the page is decoded at 1/8.
int pageCount = 0, firstPage = 1, zoom = 25;

// The start of the page file names for the current kind. An empty prefix would match every file in
// CountPageFiles, so callers test for Kind::None first.
QString Prefix() {
  switch (kind) {
    case Kind::Ladder: return "APLad";
    case Kind::Grafcet: return "APGraf";
    case Kind::Source: return "Source";
    default: return {};
  }
}

// The active editor renders its pages; which one follows the ladder, grafcet and source flags.
void RenderPages() {
  // Cleared first, so that with no active editor the kind stays None and the window shows zero
  // pages instead of those of the last opening.
  kind = Kind::None;
  previewed = nullptr;
  BeginWaitCursor();
  if (LadderWindowActive && CurrentLadder) {
    kind = Kind::Ladder;
    previewed = CurrentLadder;
    PreviewLadder(CurrentLadder->Grid(), PreviewScale);
  } else if (GrafcetWindowActive && CurrentGrafcet) {
    kind = Kind::Grafcet;
    previewed = CurrentGrafcet;
    PreviewGrafcet(CurrentGrafcet->Grid(), PreviewScale);
  } else if ((ProgramWindowActive || GlobalsEditorActive) && ActiveCodeEditor) {
    kind = Kind::Source;
    previewed = ActiveCodeEditor;
    PreviewSource(*ActiveCodeEditor, PreviewScale, PrintsFolder());
  }
  EndWaitCursor();
  Printing = false;
}

void ShowNumber(const char* name, int value) {
  if (SelectFormObject(name)) SetObjectValue(value);
}

void Shown(const char* name, bool shown) {
  if (SelectFormObject(name)) shown ? ShowObject() : HideObject();
}

// A BmpBut has an enabled flag of its own besides that of its widget, so both are set. For any
// other object the cast gives null and only the widget changes.
void SetEnabled(const char* name, bool enabled) {
  if (HmiObject* object = FindFormComponent(form, name))
    if (auto* button = dynamic_cast<BmpBut*>(object->RunObject.get())) button->ButtonEnabled = enabled;
  if (SelectFormObject(name))
    if (QWidget* widget = GetObjectHandle()) widget->setEnabled(enabled);
}

void ShowStatus() {
  HmiForm* caller = CurrentForm;
  // Objects are selected by name on the current form, so the preview is made current for the calls
  // below and the caller's form is put back at the end. A return in between would leave the wrong
  // form current.
  CurrentForm = form;
  ShowNumber("Value1", pageCount);
  ShowNumber("Value2", firstPage);
  ShowNumber("Value3", firstPage + 1);
  // isHidden tells whether the picture itself was hidden; isVisible would also be false while a
  // parent is not on screen. On page 5 of 5, Value3 is given 6 but is hidden here.
  const bool second = pictures[1] && !pictures[1]->isHidden();
  Shown("Value3", second);
  Shown("Text3", second);
  SetEnabled("Button7", firstPage > 1);
  SetEnabled("Button8", firstPage < pageCount);
  SetMenuItemEnabled(MenuPrevious, firstPage > 1);
  SetMenuItemEnabled(MenuNext, firstPage < pageCount);
  CurrentForm = caller;
}

void ShowPages(int percent) {
  if (!scroller) return;
  BeginWaitCursor();
  zoom = percent;
  scroller->horizontalScrollBar()->setValue(0);
  scroller->verticalScrollBar()->setValue(0);
  const QString folder = PrintsFolder();
  int x = 0, height = 0;
  for (int i = 0; i < 2; ++i) {
    // No kind, a page past the last and an unreadable file all end as a null image, which hides
    // the picture.
    const QString path = kind == Kind::None ? QString() : PageFile(folder, Prefix(), firstPage + i);
    const QImage image = path.isEmpty() ? QImage() : DecodePage(path, percent);
    if (image.isNull()) {
      pictures[i]->hide();
      continue;
    }
    pictures[i]->setPixmap(QPixmap::fromImage(image));
    pictures[i]->setGeometry(x, 0, image.width(), image.height());
    pictures[i]->show();
    // Two pictures 200 wide are put at 0 and 218, and x ends at 436, so the strip keeps a gap
    // after the last one. A hidden picture takes no room.
    x += image.width() + PictureGap;
    height = std::max(height, image.height());
  }
  scroller->widget()->resize(std::max(x, 1), std::max(height, 1));
  EndWaitCursor();
  // Comes last because the status reads which pictures the loop has hidden.
  ShowStatus();
}

// A press on the scroll box or a picture starts a drag that scrolls the box by the mouse's movement.
class Panning : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        // A press of another button sets this to false and so ends a drag under way.
        dragging_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        // Global coordinates, because the pictures move under the mouse while the box scrolls and
        // a position within them would shift too.
        last_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        break;
      case QEvent::MouseMove:
        if (dragging_ && scroller) {
          // The content follows the mouse: a move from x 300 to 250 gives +50, and the bar's value
          // rises by 50. last_ then advances, so the next move adds only its own distance.
          const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), moved = last_ - now;
          scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->value() + moved.x());
          scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->value() + moved.y());
          last_ = now;
        }
        break;
      case QEvent::MouseButtonRelease:
        dragging_ = false;
        break;
      default:
        break;
    }
    // The base filter returns false, so the events still reach the watched widget.
    return QObject::eventFilter(watched, event);
  }

 private:
  bool dragging_ = false;
  QPoint last_;
};

void MakePictures(QWidget* host) {
  scroller = new QScrollArea(host);
  auto* pages = new QWidget;
  // Owned by the scroll area, so the filter lives as long as the widgets it watches.
  auto* panning = new Panning(scroller);
  scroller->viewport()->installEventFilter(panning);
  scroller->viewport()->setCursor(Qt::SizeAllCursor);
  for (int i = 0; i < 2; ++i) {
    pictures[i] = new QLabel(pages);
    pictures[i]->setObjectName(i == 0 ? "Bmp1" : "Bmp2");
    pictures[i]->installEventFilter(panning);
    pictures[i]->hide();
  }
  // The scroll area takes ownership of the page strip. The strip has no layout and is not resized
  // with the box, so its size and the places of the labels are what ShowPages sets.
  scroller->setWidget(pages);
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroller);
}

void GoTo(int page) {
  if (pageCount == 0) return;
  // The limits make paging stop at the ends: Next on page 5 of 5 asks for 7 and stays at 5,
  // Previous on page 2 asks for 0 and gets 1. The test for zero pages must come first, since clamp
  // needs a lower limit no greater than the upper.
  firstPage = std::clamp(page, 1, pageCount);
  ShowPages(zoom);
}

void AskPage() {
  if (pageCount == 0) return;
  QString answer = QString::number(firstPage);
  if (!PromptInput(QString::fromStdU16String(Translate(u"Aller à la page")), QString::fromStdU16String(Translate(u"Page")),
                   answer))
    return;
  // Text that is no number converts to 0, which GoTo turns into page 1.
  GoTo(answer.trimmed().toInt());
}

void Print() {
  BeginWaitCursor();
  // The pointer becomes null when the editor is destroyed; each cast then fails and nothing is
  // printed.
  if (auto* ladder = qobject_cast<LadderView*>(previewed.data())) PrintLadder(ladder->Grid(), firstPage, 2);
  else if (auto* grafcet = qobject_cast<GrafcetView*>(previewed.data())) PrintGrafcet(grafcet->Grid(), firstPage, 2);
  else if (auto* source = qobject_cast<TColMemo*>(previewed.data())) PrintSource(*source);
  EndWaitCursor();
}

void PressZoom(const char* chosen) {
  // Sets all four buttons, so choosing one releases the others.
  for (const ZoomButton& button : ZoomButtons)
    if (SelectFormObject(button.name)) SetObjectPressed(std::string(button.name) == chosen);
}

// Window2: opening renders the pages; the menu commands and keys of the window.
void PagesHandler() {
  if (ClosingPassFlag) return;
  if (FirstPassFlag) {
    // The widgets are built once per loaded form, while the pages are rendered again at each
    // opening.
    if (!scroller) {
      QWidget* host = GetObjectHandle();
      if (!host) return;
      MakePictures(host);
    }
    RenderPages();
    pageCount = kind == Kind::None ? 0 : CountPageFiles(PrintsFolder(), Prefix());
    firstPage = 1;
    for (const ZoomButton& button : ZoomButtons)
      if (button.percent == zoom) PressZoom(button.name);
    ShowPages(zoom);  // the zoom of the last opening
    return;
  }
  const int key = GetKeyCode();
  for (const ZoomButton& button : ZoomButtons)
    if (MenuCommandId == button.menu) {
      PressZoom(button.name);
      ShowPages(button.percent);
    }
  if (MenuCommandId == MenuPrevious || key == KeyPageUp) GoTo(firstPage - 2);
  if (MenuCommandId == MenuNext || key == KeyPageDown) GoTo(firstPage + 2);
  if (MenuCommandId == MenuGoTo || key == KeyEnter) AskPage();
  if (MenuCommandId == MenuPrint || (LatchedInput.ctrl && key == KeyI)) Print();
  if (MenuCommandId == MenuQuit) CloseCurrentForm();
}

// Handlers are plain functions without arguments, so the button's place in the table is fixed at
// compile time: ZoomHandler<2> presses Button5 and shows 50 %.
template <int Index>
void ZoomHandler() {
  if (!ObjectClicked()) return;
  PressZoom(ZoomButtons[Index].name);
  ShowPages(ZoomButtons[Index].percent);
}

void PreviousButton() {
  if (ObjectClicked()) GoTo(firstPage - 2);
}

void NextButton() {
  if (ObjectClicked()) GoTo(firstPage + 2);
}

void PrintButton() {
  if (FirstPassFlag) SetObjectHint(u"Imprimer les Pages Visibles");
  if (ObjectClicked()) Print();
}

// The handlers also run when nothing was clicked, which is why those of the buttons test
// ObjectClicked themselves.
void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitPreviewForm() {
  RegisterRunComponents();
  // On failure nothing has been registered or bound yet, so the caller has no task to undo.
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Window2", PagesHandler);
  Bind("Button1", PrintButton);
  Bind("Button7", PreviousButton);
  Bind("Button8", NextButton);
  Bind("Button2", ZoomHandler<0>);
  Bind("Button3", ZoomHandler<1>);
  Bind("Button5", ZoomHandler<2>);
  Bind("Button6", ZoomHandler<3>);
  return true;
}

void FreePreviewForm() {
  delete form;
  form = nullptr;
  // These must be null before the form is loaded again, or PagesHandler would take the old widgets
  // for live ones and build none. Deleting a null form is allowed, so this may also follow a
  // failed load.
  scroller = nullptr;
  pictures[0] = pictures[1] = nullptr;
  objects.clear();
  handlers.clear();
  kind = Kind::None;
  pageCount = 0;
  firstPage = 1;
  zoom = 25;
}

HmiForm* PreviewForm() { return form; }
// The index is checked before the array is read; before the first opening the entries themselves
// are null.
QLabel* PreviewPicture(int index) { return index == 0 || index == 1 ? pictures[index] : nullptr; }
