#pragma once
// The window of a form description: a main window whose client area holds the form's objects, with the
// fields the form engine keeps per form and the close and hide rules of the adapted toolkit.
#include <QImage>
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "unit32/engine/keychord.h"

class QMdiArea;

class HmiForm : public QMainWindow {
  Q_OBJECT
public:
  // The first form created is the toolkit's main form.
  HmiForm();
  ~HmiForm() override;

  // Component name of the form (the form's name, upper case).
  std::string Name() const;
  void SetName(const std::string& name);
  // Where the form's objects are placed; its origin is the origin of their design bounds.
  QWidget* Client() const { return client_; }
  // The popup window with a thin one-pixel border and no caption.
  void SetBorderSansCaption(bool on);
  bool BorderSansCaption() const { return sansCaption_; }
  // Objects outside the window make it scroll.
  void SetAutoScroll(bool on);
  // The MDI frame's area of child windows; nullptr on other forms.
  QMdiArea* MdiArea() const { return mdiArea_; }
  void MakeMdiFrame();
  // Places the form in the main form's MDI area at its design bounds.
  void MakeMdiChild(HmiForm* frame);

  void setVisible(bool visible) override;

  bool CloseAllowed = true;
  bool ClosingInProgress = false;  // its own closing pass runs
  bool DialogFlag = false;
  bool OpeningFlag = true;         // its next pass is its first
  uint8_t CurrentPage = 0;
  std::string SkinName;
  QImage SkinBitmap;
  int Monitor = 1;
  int ModalResult = 0;
  bool ClosingGuard = false;       // CloseCurrentForm runs for it
  // Keys of the main window's that this window gives a meaning of its own: typed here, they act here alone.
  std::vector<KeyChord> OwnKeys;
  // Asked before the form closes, whichever way it closes (its window's close box, hiding it, closing it
  // as the current form, ending the program from it); false keeps it open and runs no closing pass.
  std::function<bool()> CloseQuery;
  bool CloseQueryAllows();

  static HmiForm* ToolkitMainForm();

protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void TakeOwner();
  void FitCaption();
  QWidget* client_;
  QMdiArea* mdiArea_ = nullptr;
  bool sansCaption_ = false;
  bool hidePass_ = false;
  bool closeQueryAnswered_ = false;  // the close box's query allowed the hiding that follows
  bool blockedSincePress_ = false;   // a box held the frame since the last press on it
};

// The width a window needs for its whole caption in its title bar: the caption in bold, and the window
// system's icon and buttons beside it.
int CaptionWidth(const QString& caption);

// The form that holds a widget (for objects on MDI children: the child, not the frame).
HmiForm* FormOf(QWidget* widget);
// The caption of the form that holds a diagram's view (an MDI child is no window of its own): the file
// name, or for a diagram without a file the caption the window had before any file (kept in untitled),
// as a new window does, never the last file's.
void ShowFileCaption(QWidget* view, QString& untitled, const std::string& fileName);
// A child window of the main window becomes the active child and takes the keys; nothing for other
// forms.
void FocusMdiChild(HmiForm* form);
// The 1-based number of the screen that holds the form's window, 0 when none.
int MonitorOf(HmiForm* form);
// Moves a form's window to the screen of that number, at the same place relative to the screen's
// corner, kept inside the screen's available area. Nothing when it stands there already, when no
// screen has that number, or for a form inside an MDI frame.
void MoveToMonitor(HmiForm* form, int monitor);
