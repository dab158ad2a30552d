#include "runtime/statusform.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QSemaphore>
#include <QThreadPool>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <utility>

#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "pascal/scan/scanengine.h"
#include "platform/codepage.h"
#include "runtime/commandthread.h"
#include "runtime/okbutton.h"
#include "runtime/quitpassword.h"
#include "runtime/statusview.h"
#include "unit32/bonus/trayicon.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "KCYCLOR";
// The program grid: period, name and state of each program unit, from row 1 on.
constexpr int GridCols = 4, GridRows = 10;
constexpr int32_t GridOptions = 143;
constexpr int ColumnWidths[GridCols] = {9, 90, 135, 38};
constexpr int GridRowHeight = 14;
constexpr int TextMargin = 8;  // between a text and the window's right edge

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
CyclorCommandLine startup;
bool started = false;   // the pass after the first has started the command thread
bool quitAsked = false;  // Quit ran
bool quitting = false;
bool blink = false;
StatusView shown;       // the status the window shows

std::u16string Wide(const std::string& utf8) { return platform::utf8ToWide(utf8); }
std::u16string Tr(const char* french) { return Translate(Wide(french)); }

// Runs code with the status form current, then restores the current form and object.
void OnStatusForm(const std::function<void()>& code) { WithFormCurrent(form, code); }

void SetGridTitles() {
  SetCellText(1, 0, Tr("Appels (ms)"));
  SetCellText(2, 0, Tr("Programme"));
  SetCellText(3, 0, Tr("Statuts"));
}

// In the first pass, with Window1 current: the grid takes its place.
void CreateProgramGrid() {
  if (!CreateGrid(GridCols, GridRows, 1, 1)) return;
  SetGridOptions(GridOptions);
  for (int col = 0; col < GridCols; ++col) SetColWidth(col, ColumnWidths[col]);
  for (int row = 0; row < GridRows; ++row) SetRowHeight(row, GridRowHeight);
  SetGridTitles();
  ForbidGridEditing();
}

// The program units in the grid, the library units in ListBox1.
void RefreshProgramGrid() {
  OnStatusForm([] {
    if (SelectFormObject("ListBox1")) {
      ClearObjectItems();
      for (const std::string& library : shown.libraries) AddObjectItem(Wide(library));
    }
    if (!SelectFormObject("Window1")) return;
    ClearGrid();
    SetGridTitles();
    int row = 1;
    for (const ProgramRow& program : shown.programs) {
      SetCellText(1, row, Wide(std::to_string(program.period)));
      SetCellText(2, row, Wide(program.name));
      SetCellText(3, row, program.stopped ? u"Stop" : u"Run");
      ++row;
    }
    SetRowCount(std::max(row, 2));
  });
}

// Bmp2: the engine LED, green while the engine runs, blinking red and grey while it is stopped.
void EngineLed() {
  if (IsEngineRunning()) {
    SetFigureText(u"LedVerte");
    return;
  }
  blink = !blink;
  SetFigureText(blink ? u"LedRouge" : u"LedGrise");
}

// The lines that show the status, each with the event of its handler. Every unit a load lost, and a held
// scan with its way out, show whole: broken into the lines the window holds beside the text, which takes
// their height.
struct StatusLine {
  const char* name;
  int mode;
  std::u16string (*text)();
};
const StatusLine StatusLines[] = {
    {"Text3", EventAlways, [] { return FittingTheForm(Wide(shown.loadError), TextMargin); }},
    {"Text5", EventTick500, [] { return Wide(shown.projectFolder); }},
    {"Text6", EventAlways, [] { return std::u16string(IsEngineRunning() ? u"Engine Run" : u"Engine Stop"); }},
    {"Text8", EventAlways,
     [] {
       return shown.withoutRealTime ? Tr("Sans priorité temps réel : des cycles de 1 ms peuvent être manqués")
                                    : std::u16string();
     }},
    {"Text9", EventAlways,
     [] {
       return FittingTheForm(shown.heldUnit.empty() ? u"" : Wide(ScanHeldText(shown.heldUnit)), TextMargin);
     }},
};

// The latest status the command thread refreshed; posted to the UI thread. The window's passes run only
// while it is the active window: the lines and the LED take the news at once, whichever window is active.
void ApplyStatus() {
  std::optional<StatusView> view = TakeStatusView();
  if (!view || !form) return;
  shown = std::move(*view);
  OnStatusForm([] {
    for (const StatusLine& line : StatusLines)
      if (SelectFormObject(line.name)) SetObjectText(line.text());
    if (SelectFormObject("Bmp2")) EngineLed();
  });
  form->update();
  RefreshProgramGrid();
}

void NotifyStatus() { QMetaObject::invokeMethod(qApp, ApplyStatus, Qt::QueuedConnection); }

void (*closeWatch)() = nullptr;  // arms the program's watch of its close

// LCYCLOR emptied, the main form closed (a quit request: the engine runs the closing pass next) and
// the engine stopped. Once, whether the quit button or a signal asks first.
void Quit() {
  if (!form || quitAsked) return;
  quitAsked = true;
  SetLinkText(LCYCLOR, "");
  OnStatusForm(CloseCurrentForm);
  StopScanTimer();
}

// A window manager minimises only a window it has mapped: asked before, the window stays on screen at
// full size. So the request waits for the window's first exposure, which comes once it is mapped.
class MinimiseWhenExposed : public QObject {
public:
  explicit MinimiseWhenExposed(HmiForm* target) : QObject(target), target_(target) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      deleteLater();
      QMetaObject::invokeMethod(target_, [target = target_] { target->showMinimized(); }, Qt::QueuedConnection);
    }
    return false;
  }

private:
  HmiForm* target_;
};

// With a tray the window goes there, with the tip "Runtime " and the product name; a click on the icon
// shows it again. Without one it is minimised, so that it stays within reach.
void HideToTray() {
  if (!TrayIconAvailable()) {
    QWindow* window = form->windowHandle();
    if (window && !window->isExposed()) window->installEventFilter(new MinimiseWhenExposed(form));
    else form->showMinimized();
    return;
  }
  form->CloseAllowed = true;
  form->hide();
  form->CloseAllowed = false;  // its close box must not end the run-time
  SetTrayIcon(TranslateUtf8("Runtime ") + ProductName, true);
}

// Bmp1: the quit button.
void QuitButton() {
  SButton* button = CurrentOkButton();
  if (!button || !button->TakeClick()) return;
  QString answer;
  if (!PromptPassword(QString::fromStdU16String(Tr("Mot de Passe pour Quitter")),
                      QString::fromStdU16String(Tr("Mot de Passe :")), answer))
    return;
  if (!QuitPasswordAccepted(platform::wideToAnsi(answer.toStdU16String()))) return;
  if (closeWatch) closeWatch();  // a program whose cycle holds the scan would keep the close from ending
  Quit();
}

// Button1: sends the window to the tray.
void TrayButton() {
  if (FirstPassFlag) SetObjectHint(u"Envoie dans la barre de taches");
  if (ObjectClicked()) HideToTray();
}

// LCYCLOR stays empty: the command thread says "Chargé" once the start-up programs are loaded, so
// that no client writes a variable whose initial value a start-up load would then write over it.
void FirstPass() {
  SetLinkText(LCHARGEKPU, "");
  CreateProgramGrid();
}

void ClosingPass() {
  quitting = true;
  StopCommandThread();
  SetLinkText(LCYCLOR, "");
  SetTrayIcon("", false);
}

// Window1: the run-time's life cycle.
void LifeCycle() {
  if (quitting) return;
  if (FirstPassFlag) {
    FirstPass();
  } else if (ClosingPassFlag) {
    // Hiding the window runs a closing pass of its own, with the form's closing flag raised: that is
    // no quit.
    if (!form->ClosingInProgress) ClosingPass();
  } else if (!started) {
    started = true;
    StartCommandThread(&startup);
    form->DialogFlag = true;  // from now on its passes run only while it is the active window
    HideToTray();
  }
}

// The toolkit hands parts of some drawing (the grid's dotted focus frame among them) to the threads of
// its pool, which end after 30 s idle and start again when needed. A thread's start takes a descriptor
// for its event loop, and without one the toolkit ends the program: a program that used up the
// descriptors would take the run-time down with the next repaint. One thread, started here and never
// ended, does that drawing.
void KeepPaintingThread() {
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setMaxThreadCount(1);
  pool->setExpiryTimeout(-1);
  QSemaphore started;
  pool->start([&started] { started.release(); });
  started.acquire();
}

void Bind(const char* name, int mode, std::function<void()> handler) {
  BindObjectEvent(objects, handlers, form, name, std::move(handler), mode);
}

}  // namespace

bool InitStatusForm(const CyclorCommandLine& commandLine) {
  startup = commandLine;
  KeepPaintingThread();
  RegisterOkButton();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  // A tool window where the tray icon stands for it; without a tray the window keeps its task-bar
  // entry, to be found again once minimised.
  if (TrayIconAvailable()) form->setWindowFlag(Qt::Tool);
  // It shows at start only to go to the tray: the keys typed meanwhile stay with the window they are
  // typed in (the environment's, which starts the run-time).
  form->setAttribute(Qt::WA_ShowWithoutActivating);
  Bind("Bmp1", EventAlways, QuitButton);
  Bind("Bmp2", EventTick500, EngineLed);
  Bind("Button1", EventAlways, TrayButton);
  Bind("Text4", EventAlways, [] { SetObjectText(Tr("Version ") + Wide(CyclorVersion)); });
  Bind("Text7", EventAlways, [] { SetObjectText(Wide(CompanyName)); });
  for (const StatusLine& line : StatusLines) Bind(line.name, line.mode, [&line] { SetObjectText(line.text()); });
  Bind("Window1", EventAlways, LifeCycle);

  SetLinkText(LCYCLOR, "");  // a "Chargé" left by a run-time that was killed says nothing yet
  SetLinkText(LNOMKPU, "");
  SetLinkText(LERASEKPU, "");
  SetLinkText(LSCANHELD, "");
  SetLinkInt(LKPUCOMMANDE, CmdNone);
  ClearSharedVars();
  SetLinkInt(LKPUNUMBER, -1);
  SetLinkByte(LSTOPMOTEUR, 0);
  SetStatusNotifier(NotifyStatus);

  SingleFormPass = form == MainHMIForm;
  RunTasks();
  SingleFormPass = false;
  return true;
}

HmiForm* StatusForm() { return form; }

void PostQuitRequest() { QMetaObject::invokeMethod(qApp, Quit, Qt::QueuedConnection); }

void SetCloseWatch(void (*watch)()) { closeWatch = watch; }

void FreeStatusForm() {
  SetStatusNotifier(nullptr);
  TakeStatusView();
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  started = quitAsked = quitting = blink = false;
  shown = {};
}
