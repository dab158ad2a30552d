/*
 * Turns a line-based menu script into a form's menu bar and passes each item's click to
 * RecordMenuCommand with its text, id and form. BuildMenuFromScript walks the script once, keeping
 * a stack of open popups. The state lives in dynamic properties on the Qt objects: ids on actions,
 * a strip and its name on menus. LoadBitmapStrip has to come before AddStripItem, which cuts the
 * picture at the moment the item is added.
 */
#include "unit32/engine/formmenu.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <iterator>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/resources.h"
#include "unit32/forms/menutemplate.h"

namespace {

// Script items carry the id from their line; popups carry 1 and separators 2, so an id alone does
// not tell an item from those.
const char* const IdProperty = "kplcMenuId";
const char* const StripProperty = "kplcStrip";
const char* const StripNameProperty = "kplcStripName";

// Dropping "\r" matters for scripts with CRLF line ends: getline leaves it on the line, and "END"
// is matched by exact length.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

QString TranslatedCaption(const std::string& ansi) {
  return QString::fromStdU16String(Translate(platform::ansiToWide(ansi)));
}

// An item's caption: the text before the shortcut (after a tab or a "\") is translated alone, as a
// command, and the shortcut follows it after a tab.
QString TranslatedItemCaption(const std::string& ansi) {
  // Without a shortcut this is npos, and substr then takes the whole text.
  size_t shortcut = ansi.find_first_of("\t\\");
  QString text = QString::fromStdU16String(TranslateMenuItem(platform::ansiToWide(ansi.substr(0, shortcut))));
  if (shortcut != std::string::npos)
    text += '\t' + QString::fromStdU16String(platform::ansiToWide(ansi.substr(shortcut + 1)));
  return text;
}

std::vector<std::string> ReadScriptFile(const std::string& fileName) {
  std::vector<std::string> lines;
  std::unique_ptr<std::istream> in = OpenArchivedFile(fileName);
  if (!in) return lines;
  for (std::string line; std::getline(*in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

QAction* MakeMenuItem(QObject* owner, const QString& caption, int id) {
  auto* action = new QAction(caption, owner);
  action->setProperty(IdProperty, id);
  // The text and id are read at the click, so later changes through SetMenuItemId count. The id is
  // cut to 16 bits: 65537 arrives as 1.
  QObject::connect(action, &QAction::triggered, [action] {
    RecordMenuCommand(action->text().toStdString(), uint16_t(MenuItemId(action)),
                      FormOf(qobject_cast<QWidget*>(action->parent())));
  });
  return action;
}

std::vector<std::string> MenuResourceToScript(const std::string& name) {
  std::optional<QByteArray> resource = ProgramResource("forms", name);
  if (!resource) return {};
  try {
    return MenuTemplateToScript({reinterpret_cast<const uint8_t*>(resource->constData()), size_t(resource->size())});
  } catch (const FormStreamError&) {
    return {};
  }
}

void ClearFormMenu(HmiForm* form) {
  if (QWidget* menu = form->menuWidget()) {
    // Detached before the delete, so the form's layout no longer holds it. The popups and items go
    // with the bar, as its descendants.
    form->setMenuWidget(nullptr);
    delete menu;
  }
}

void BuildMenuFromScript(const std::string& fileName, const std::vector<std::string>* script, HmiForm* form) {
  std::vector<std::string> read;
  if (!script) {
    read = ReadScriptFile(fileName);
    script = &read;
  }
  // The first two lines are a header and are skipped; a script with nothing after them leaves the
  // form's present menu in place.
  if (script->size() <= 2) return;
  auto* bar = new QMenuBar;
  std::vector<QMenu*> open;  // the popups being built, innermost last
  for (size_t i = 2; i < script->size(); ++i) {
    std::string line = Trim((*script)[i]);
    if (line.rfind("END", 0) == 0 && line.size() == 3) {
      if (open.empty()) continue;
      QMenu* done = open.back();
      open.pop_back();
      // Only an outermost popup joins the bar here; a nested one was added to its parent at its
      // POPUP line.
      if (open.empty()) bar->addMenu(done);
    } else if (line.rfind("POPUP", 0) == 0) {
      size_t q1 = line.find('"'), q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
      std::string caption = q2 == std::string::npos ? std::string() : line.substr(q1 + 1, q2 - q1 - 1);
      auto* menu = new QMenu(TranslatedCaption(caption), open.empty() ? static_cast<QWidget*>(bar) : open.back());
      menu->menuAction()->setProperty(IdProperty, 1);
      if (!open.empty()) open.back()->addMenu(menu);
      open.push_back(menu);
    } else if (line.rfind("MENUITEM", 0) == 0 && !open.empty()) {
      if (line.find("SEPARATOR") != std::string::npos) {
        QAction* separator = open.back()->addSeparator();
        separator->setProperty(IdProperty, 2);
        continue;
      }
      // The last quote and last comma are taken, so a caption may contain both: MENUITEM "Save,
      // all", 12 gives the caption Save, all and the id 12.
      size_t q1 = line.find('"'), q2 = line.rfind('"'), comma = line.rfind(',');
      std::string caption = q1 != std::string::npos && q2 > q1 ? line.substr(q1 + 1, q2 - q1 - 1) : std::string();
      QString text = TranslatedItemCaption(caption);
      int id = comma == std::string::npos ? 0 : std::atoi(line.c_str() + comma + 1);
      open.back()->addAction(MakeMenuItem(open.back(), text, id));
    }
  }
  for (QMenu* menu : open) bar->addMenu(menu);  // a script without its last END
  form->setMenuBar(bar);
}

int MenuItemId(const QAction* item) { return item->property(IdProperty).toInt(); }

void SetMenuItemId(QAction* item, int id) { item->setProperty(IdProperty, id); }

int MenuBarHeight() { return QFontMetrics(QApplication::font("QMenuBar")).height() + 6; }

void LoadBitmapStrip(QMenu* menu, const std::string& name) {
  QString wanted = QString::fromStdString(name);
  // An unset name reads as an empty string and would match an empty name; the null test lets that
  // first call through.
  if (menu->property(StripNameProperty).toString().compare(wanted, Qt::CaseInsensitive) == 0 &&
      !menu->property(StripNameProperty).isNull())
    return;
  QPixmap strip;
  if (!strip.load(QString::fromStdString(platform::resolvePath(name + ".Bmp"))))
    if (auto resource = ProgramResource("bitmaps", name)) strip.loadFromData(*resource);
  // Recorded even when neither source gave a picture, so a missing bitmap is not looked for again
  // under the same name.
  menu->setProperty(StripNameProperty, wanted);
  menu->setProperty(StripProperty, strip);
}

void AddStripItem(QMenu* menu, QAction* item) {
  // Counted before the item is added, separators included: with two entries present and a band of
  // 20, the new item gets the rows from 40 to 59.
  int index = int(menu->actions().size());
  menu->addAction(item);
  QPixmap strip = menu->property(StripProperty).value<QPixmap>();
  if (strip.isNull()) return;
  int band = MenuBarHeight();
  item->setIcon(QIcon(strip.copy(0, index * band, strip.width(), band)));
  item->setFont(menu->font());
}
