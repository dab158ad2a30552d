/*
 * Gives form code its waiting, key input, dialogs, wait cursor, menu items and small text
 * routines. The dialog functions put their arguments into the form the prompt layer takes and pass
 * its answer back. The menu functions act on CurrentForm and GetTextWidth on CurrentObject, so
 * those must be set first; without them they do nothing or give 0. The only state kept here is
 * whether the wait cursor is on and whether the custom colours have been set.
 */
#include "unit32/runvisu/systemapi.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <iterator>

#include "platform/paths.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formmenu.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/resources.h"
#include "unit32/prompt/prompt.h"

namespace {

// True between BeginWaitCursor and EndWaitCursor. It stands for one entry on Qt's stack of
// override cursors, so that pushes and pops stay paired.
bool waitCursor = false;

bool SelectFile(bool open, std::string& fileName, const std::u16string& description, const std::string& pattern,
                const std::u16string& title) {
  // Qt separates patterns by blanks: "*.pas;*.inc" ends up in a filter such as "Sources Pascal
  // (*.pas *.inc)".
  QString patterns = QString::fromStdString(pattern).replace(';', ' ');
  QString filter = QString::fromStdU16String(Translate(description)) + " (" + patterns + ")";
  // A start name written the system's way ("C:\Prj\Base", any case) opens the dialog on its Linux path.
  QString path = QString::fromStdString(platform::resolvePath(fileName));
  QString caption = QString::fromStdU16String(Translate(title));
  bool chosen = open ? PromptOpenFile(caption, filter, path) : PromptSaveFile(caption, filter, path);
  // A cancelled dialog leaves the caller's name as it was, not even resolved to the Linux path.
  if (chosen) fileName = path.toStdString();
  return chosen;
}

QAction* FindMenuItem(int id) {
  if (!CurrentForm) return nullptr;
  QList<QAction*> items;
  if (QWidget* bar = CurrentForm->menuWidget()) items = bar->findChildren<QAction*>();
  for (QMenu* popup : CurrentForm->findChildren<QMenu*>())
    if (!CurrentForm->menuWidget() || !CurrentForm->menuWidget()->isAncestorOf(popup)) items += popup->actions();
  for (QAction* item : items)
    if (MenuItemId(item) == id && !item->isSeparator()) return item;
  return nullptr;
}

}  // namespace

void WaitMilliseconds(uint32_t ms) {
  QElapsedTimer elapsed;
  elapsed.start();
  // This first pass is what a wait of 0 gets. Event handlers run inside the call, here and in the
  // loop below.
  QCoreApplication::processEvents();
  // The time is checked again after each inner loop, so one that ends early is followed by another
  // for the rest: after 10 of 30 ms the timer gets 20.
  while (elapsed.elapsed() < qint64(ms)) {
    QEventLoop loop;
    QTimer::singleShot(int(ms - uint32_t(elapsed.elapsed())), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// Reads the input latched for the cycle, not the keyboard, so repeated calls in one cycle agree.
int16_t GetKeyCode() { return LatchedInput.keyCode; }

uint8_t GetKeyChar() { return LatchedInput.keyChar; }

bool SelectOpenFile(std::string& fileName, const std::u16string& description, const std::string& pattern,
                    const std::u16string& title) {
  return SelectFile(true, fileName, description, pattern, title);
}

bool SelectSaveFile(std::string& fileName, const std::u16string& description, const std::string& pattern,
                    const std::u16string& title) {
  return SelectFile(false, fileName, description, pattern, title);
}

bool SelectColor(uint32_t& colour) {
  // The colours are blackened before the first dialog only; later calls keep what the user has
  // stored in them.
  static bool customColoursSet = false;
  if (!customColoursSet) {
    for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::black);
    customColoursSet = true;
  }
  return PromptColour(colour);
}

void BeginWaitCursor() {
  if (waitCursor) return;
  waitCursor = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndWaitCursor() {
  // Without this test an unmatched call would remove an override cursor set elsewhere.
  if (!waitCursor) return;
  waitCursor = false;
  QApplication::restoreOverrideCursor();
}

void SetMenuItemEnabled(int id, bool enabled) {
  if (QAction* item = FindMenuItem(id)) item->setEnabled(enabled);
}

void SetMenuItemBitmap(int id, const std::string& name) {
  QAction* item = FindMenuItem(id);
  if (!item) return;
  // Cuts at the first dot after the last separator, so a dot in a folder name does no harm:
  // "v1.2\Stop" stays whole and "Ouvrir.ico" becomes "Ouvrir".
  std::string base = name.substr(0, name.find('.', name.find_last_of("\\/:") + 1));
  QPixmap picture;
  if (std::unique_ptr<std::istream> in = OpenArchivedFile(base + ".Bmp")) {
    std::string data(std::istreambuf_iterator<char>(*in), {});
    picture.loadFromData(reinterpret_cast<const uchar*>(data.data()), uint(data.size()));
  } else if (auto resource = ProgramResource("bitmaps", base.substr(base.find_last_of("\\/:") + 1))) {
    picture.loadFromData(*resource);
  }
  if (!picture.isNull()) item->setIcon(QIcon(picture));
}

int GetTextWidth(const std::u16string& text) {
  if (!CurrentObject) return 0;
  return QFontMetrics(CurrentObject->Widget()->font()).horizontalAdvance(QString::fromStdU16String(text));
}

std::u16string UpperCaseText(const std::u16string& text) {
  return QString::fromStdU16String(text).toUpper().toStdU16String();
}

std::u16string LowerCaseText(const std::u16string& text) {
  return QString::fromStdU16String(text).toLower().toStdU16String();
}

// Checks characters, not the form of a number: "1.2.3" passes, while "$FF" fails on its letters.
bool IsNumericText(const std::u16string& text) {
  QString t = QString::fromStdU16String(text).trimmed();
  if (!t.isEmpty() && (t[0] == '$' || t[0] == '+' || t[0] == '-')) t.remove(0, 1);
  if (t.isEmpty()) return false;
  for (QChar c : t)
    if (!(c >= '0' && c <= '9') && c != '.') return false;
  return true;
}

// The factor is pi / 180, so 180 gives pi.
double DegToRad(double degrees) { return degrees * 0.017453292519943295; }

// QRect covers whole pixels: one from 0 with width 10 ends at 9, so a neighbour starting at 10
// does not intersect it.
bool RectsIntersect(const QRect& a, const QRect& b) { return a.intersects(b); }
