#include "unit32/engine/hmiform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "unit32/engine/alignment.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/windowgroup.h"

namespace {

HmiForm* toolkitMainForm = nullptr;

// As in any MDI frame, the active child that closes hands the activation and the keys to the child
// that was active before it.
void ActivatePreviousChild(QMdiSubWindow* closed) {
  const QList<QMdiSubWindow*> order = closed->mdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = order.crbegin(); it != order.crend(); ++it)
    if (*it != closed && (*it)->isVisible())
      if (auto* form = qobject_cast<HmiForm*>((*it)->widget())) {
        FocusMdiChild(form);
        return;
      }
}

}  // namespace

HmiForm::HmiForm() : client_(new QWidget) {
  if (!toolkitMainForm) toolkitMainForm = this;
  client_->setAutoFillBackground(true);
  client_->installEventFilter(this);
  setCentralWidget(client_);
}

HmiForm::~HmiForm() {
  ForgetForm(this);
  if (toolkitMainForm == this) toolkitMainForm = nullptr;
  // A child window of the main window takes its frame along: no empty frame stays in the main window.
  // (While the frame itself goes, it is no longer a QMdiSubWindow here.)
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    setParent(nullptr);
    delete sub;
  }
}

HmiForm* HmiForm::ToolkitMainForm() { return toolkitMainForm; }

std::string HmiForm::Name() const { return objectName().toStdString(); }

void HmiForm::SetName(const std::string& name) { setObjectName(QString::fromStdString(name).toUpper()); }

void HmiForm::SetBorderSansCaption(bool on) {
  sansCaption_ = on;
  setContentsMargins(on ? QMargins(1, 1, 1, 1) : QMargins());
  setWindowFlag(Qt::FramelessWindowHint, on);
}

void HmiForm::SetAutoScroll(bool on) {
  QScrollArea* area = qobject_cast<QScrollArea*>(centralWidget());
  if (on == bool(area)) return;
  if (on) {
    takeCentralWidget();
    area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(client_);
    setCentralWidget(area);
  } else {
    area->takeWidget();
    setCentralWidget(client_);
  }
}

void HmiForm::MakeMdiFrame() {
  if (mdiArea_) return;
  mdiArea_ = new QMdiArea(client_);
  mdiArea_->lower();
  mdiArea_->setGeometry(client_->rect());
  LayoutAlignedObjects(client_);
}

void HmiForm::MakeMdiChild(HmiForm* frame) {
  if (!frame || !frame->mdiArea_) return;
  QRect bounds = geometry();
  QMdiSubWindow* sub = frame->mdiArea_->addSubWindow(this);
  sub->setAttribute(Qt::WA_DeleteOnClose, false);  // closing a child only hides it, as any form
  sub->installEventFilter(this);
  sub->setGeometry(bounds);
  sub->hide();
}

void HmiForm::setVisible(bool visible) {
  const bool asked = std::exchange(closeQueryAnswered_, false);
  if (!visible && isVisible() && ApplicationRunning) {
    if (!hidePass_ && !asked && !CloseQueryAllows()) return;
    if (!hidePass_) {
      hidePass_ = true;
      RunGuarded([this] { RunFormTask(Name()); });
      hidePass_ = false;
    }
    if (!CloseAllowed) return;
  }
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  const bool activeChild = sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
  if (sub) sub->setVisible(visible);
  if (visible) {
    TakeOwner();
    FitCaption();
  }
  QMainWindow::setVisible(visible);
  if (visible && isWindow() && this != toolkitMainForm) KeepAboveGroup(this);
  if (!visible && activeChild) ActivatePreviousChild(sub);
}

// A window with a caption bar is wide enough for its whole caption.
void HmiForm::FitCaption() {
  if (!isWindow() || sansCaption_ || (windowFlags() & Qt::FramelessWindowHint)) return;
  const int needed = CaptionWidth(windowTitle());
  if (width() >= needed) return;
  if (minimumWidth() == maximumWidth()) setFixedWidth(needed);
  else resize(needed, height());
}

// The program's other windows are owned by its main window: they stay above it and go with it.
void HmiForm::TakeOwner() {
  HmiForm* main = toolkitMainForm;
  if (!main || main == this || !isWindow()) return;
  if (!windowHandle()) create();
  if (!main->windowHandle()) main->create();
  if (windowHandle()->transientParent() != main->windowHandle()) windowHandle()->setTransientParent(main->windowHandle());
}

// The main window minimised takes the windows kept above it along, each minimised by itself (the
// window manager brings them back with the main window).
void HmiForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || this != toolkitMainForm || !isMinimized()) return;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != this && KeptAboveGroup(window) && window->isVisible() && !window->isMinimized()) window->showMinimized();
}

void HmiForm::closeEvent(QCloseEvent* event) {
  if (!CloseAllowed || this == MainHMIForm) {
    // The engine runs the closing pass, then ends the program.
    if (CloseAllowed && CloseQueryAllows()) QuitRequest = true;
    event->ignore();
    return;
  }
  // Asked here: a refusal must reach the toolkit as an ignored close, or it drops the window anyway.
  if (!CloseQueryAllows()) {
    event->ignore();
    return;
  }
  closeQueryAnswered_ = isVisible();  // the hiding that follows does not ask again
  // The form hides through its closing pass, which may refuse: then it stays, and so does the MDI
  // child window around it.
  hide();
  if (isVisible()) {
    event->ignore();
    return;
  }
  event->accept();
}

bool HmiForm::CloseQueryAllows() {
  if (!CloseQuery) return true;
  std::function<bool()> query = CloseQuery;  // the query may bind another one
  return query();
}

void HmiForm::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (!sansCaption_) return;
  QPainter p(this);
  p.setPen(palette().color(QPalette::Dark));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool HmiForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    if (mdiArea_) mdiArea_->setGeometry(client_->rect());
    LayoutAlignedObjects(client_);
  }
  if (watched == parentWidget()) {
    switch (event->type()) {
      case QEvent::WindowBlocked: blockedSincePress_ = true; break;
      // Two clicks on the frame with a box between them are two clicks, however quick: the toolkit takes
      // the second for a double click, which on the close box does nothing. It comes as a press.
      case QEvent::MouseButtonDblClick: {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (!blockedSincePress_ || click->button() != Qt::LeftButton) break;
        QMouseEvent press(QEvent::MouseButtonPress, click->position(), click->globalPosition(), click->button(),
                          click->buttons(), click->modifiers());
        QApplication::sendEvent(watched, &press);
        return true;
      }
      // A press on the frame of a child window comes where the pointer is, also when no move told the
      // frame so: a box shown over it (its save question) took the pointer away, and the frame forgot that
      // the pointer is over its close box, where a click would do nothing. The frame learns it first, as a
      // move of the pointer tells it.
      case QEvent::MouseButtonPress: {
        blockedSincePress_ = false;
        const auto* press = static_cast<QMouseEvent*>(event);
        QMouseEvent move(QEvent::MouseMove, press->position(), press->globalPosition(), Qt::NoButton, Qt::NoButton,
                         press->modifiers());
        QApplication::sendEvent(watched, &move);
        break;
      }
      default: break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// The main window gives the activation back to the child that holds its focus, so a child that only
// came in front would lose it to the one behind: the child's first control that takes the focus gets it.
void FocusMdiChild(HmiForm* form) {
  auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  if (!sub || !sub->mdiArea()) return;
  sub->mdiArea()->setActiveSubWindow(sub);
  if (sub->isAncestorOf(sub->window()->focusWidget())) return;
  QWidget* target = form->nextInFocusChain();
  while (target != form && !(form->isAncestorOf(target) && target->isVisible() && target->focusPolicy() != Qt::NoFocus))
    target = target->nextInFocusChain();
  target->setFocus(Qt::OtherFocusReason);
}

int CaptionWidth(const QString& caption) {
  constexpr int IconAndButtons = 4 * 24 + 16;
  QFont font = QGuiApplication::font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(caption) + IconAndButtons;
}

HmiForm* FormOf(QWidget* widget) {
  for (; widget; widget = widget->parentWidget())
    if (auto* form = qobject_cast<HmiForm*>(widget)) return form;
  return nullptr;
}

void ShowFileCaption(QWidget* view, QString& untitled, const std::string& fileName) {
  QWidget* w = FormOf(view);
  if (!w || w == view) return;
  if (untitled.isNull()) untitled = w->windowTitle();
  w->setWindowTitle(fileName.empty() ? untitled : QString::fromStdString(fileName));
}

int MonitorOf(HmiForm* form) {
  QScreen* screen = form && form->windowHandle() ? form->windowHandle()->screen() : form ? form->screen() : nullptr;
  int index = QGuiApplication::screens().indexOf(screen);
  return index + 1;
}

void MoveToMonitor(HmiForm* form, int monitor) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (!form || !form->isWindow() || monitor < 1 || monitor > screens.size()) return;
  QScreen* target = screens[monitor - 1];
  QScreen* current = form->screen();
  if (current == target) return;
  QRect frame = form->frameGeometry();
  QPoint at = frame.topLeft() - (current ? current->geometry().topLeft() : QPoint()) + target->geometry().topLeft();
  QRect area = target->availableGeometry();
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
  form->move(at);
}
