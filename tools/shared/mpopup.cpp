/*
 * Builds a form's context menu from tab-indented text lines, and lets those lines be edited in a
 * separate modal form. At run time Run makes one attempt to build the menu and hands it to the
 * current form, which then owns it; choosing an item records its command number with that form.
 * Rebuild marks the component as being in the designer, where Run does nothing and Paint draws a
 * label instead. The editor exchanges the strip name through the transfer file and the lines
 * through a text file.
 */
#include "tools/shared/mpopup.h"

#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPointer>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "unit32/components/controlcomponent.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formmenu.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/runglob.h"
#include "unit32/files/gestfile.h"
#include "unit32/forms/componentdata.h"

namespace {

const char* const PopupProperty = "kplcPopupMenu";

QString Translated(const std::string& ansi) { return QString::fromStdU16String(Translate(platform::ansiToWide(ansi))); }

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The command number after the first comma: blanks trimmed, at most 200 characters; 1 when it is no
// number.
int CommandNumber(const std::string& text) {
  return PropertyInteger(Trim(text.substr(0, 200)), 1);
}

std::string ItemsFile() { return platform::resolvePath(PascalSystemFolder + "\\Popup.mnu"); }

}  // namespace

QMenu* FormPopupMenu(HmiForm* form) { return form->property(PopupProperty).value<QMenu*>(); }

void SetFormPopupMenu(HmiForm* form, QMenu* menu) {
  // Deleted later rather than at once, as the old menu may still be handling an event.
  if (QMenu* old = FormPopupMenu(form); old && old != menu) old->deleteLater();
  // The flags are passed again because setParent without them would turn the popup window into a
  // plain child widget.
  menu->setParent(form, menu->windowFlags());
  form->setProperty(PopupProperty, QVariant::fromValue(menu));
  // The policy also marks the signal as connected; a second connection would run the handler
  // twice. The handler looks the menu up at each request, so a replaced menu needs no new
  // connection.
  if (form->contextMenuPolicy() == Qt::CustomContextMenu) return;
  form->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(form, &QWidget::customContextMenuRequested, form, [form](const QPoint& at) {
    if (QMenu* popup = FormPopupMenu(form)) popup->popup(form->mapToGlobal(at));
  });
}

void MPopup::Run() {
  if (!Pending || designer_) return;
  // Cleared before the test below, so a run without lines or without a current form uses up the
  // attempt too.
  Pending = 0;
  if (!Lines.empty() && CurrentForm) Build();
}

void MPopup::Build() {
  auto* menu = new QMenu;
  menu_ = menu;
  if (!StripName.empty()) LoadBitmapStrip(menu, StripName);
  std::vector<QMenu*> open{menu};  // the menu of each depth down to the current parent
  for (const std::string& raw : Lines) {
    size_t depth = std::min(raw.find_first_not_of('\t'), raw.size());
    std::string line = raw.substr(depth);
    // For "File", a tab and "Open,5", then "Quit,6": "File" adds a submenu to the open ones, depth
    // 1 puts "Open" in it, and depth 0 cuts the list back to the root menu for "Quit". A line
    // deeper than the open menus goes into the deepest one.
    if (depth + 1 < open.size()) open.resize(depth + 1);
    QMenu* parent = depth == 0 ? menu : open.back();
    size_t comma = line.find(',');
    // Tested before the comma, so a line that starts with a dash is a separator even with a
    // command number.
    if (!line.empty() && line[0] == '-') {
      auto* separator = new QAction(parent);
      separator->setSeparator(true);
      AddStripItem(parent, separator);
    } else if (comma != std::string::npos) {
      auto* item = new QAction(QString::fromStdU16String(TranslateMenuItem(platform::ansiToWide(line.substr(0, comma)))), parent);
      uint16_t id = uint16_t(CommandNumber(line.substr(comma + 1)));
      SetMenuItemId(item, id);  // form code finds the item by its command (SetMenuItemEnabled ...)
      // The form is the one current at building, not at the click; the QPointer turns null if it
      // is deleted first.
      QObject::connect(item, &QAction::triggered, [item, id, form = QPointer<HmiForm>(CurrentForm)] {
        RecordMenuCommand(item->text().toStdString(), id, form);
      });
      AddStripItem(parent, item);
    } else {
      auto* sub = new QMenu(Translated(line), parent);
      AddStripItem(parent, sub->menuAction());
      open.push_back(sub);
    }
  }
  SetFormPopupMenu(CurrentForm, menu);
}

void MPopup::Rebuild() {
  Component::Rebuild();
  designer_ = true;
}

void MPopup::Paint(QPainter& painter) {
  if (designer_) painter.drawText(painter.window(), Qt::AlignCenter, "Popup");
}

void MPopup::GetProperty(int index, std::string& name, std::string& value) {
  Component::GetProperty(index, name, value);
  if (index == 1) name = "Items...";
}

void MPopup::SetProperty(int index, const std::string& value) {
  if (index == 201) EditItems();
}

void MPopup::EditItems() {
  // The strip name travels as a block of 256 bytes, its length first: "ABC" gives 3, the three
  // letters, then zeros.
  std::string strip(256, '\0');
  strip[0] = char(StripName.size());
  strip.replace(1, StripName.size(), StripName);
  WriteTransFile(strip.data(), strip.data() + strip.size());
  std::string file = ItemsFile();
  std::string text;
  for (const std::string& line : Lines) text += line + "\r\n";
  const QString items = QString::fromStdString(file);
  // Without lines the file is removed, and a failed removal is an error only if the file is still
  // there.
  if (text.empty() ? !QFile::remove(items) && QFile::exists(items) : !WriteWholeFile(file, text)) {
    ReportFileError("Error OpenFile ", file);  // the editor would start from other items
    return;
  }
  NormalizeTopMostForms();
  ShowFormModal(platform::programFolder() + "\\Tovrin32\\CPOPUP");
  RestoreTopMostForms();
  // Zeroed so that nothing of the block sent can pass for the answer: a length byte that the read
  // leaves untouched gives an empty name.
  std::fill(strip.begin(), strip.end(), '\0');
  ReadTransFile(strip.data(), strip.size());
  StripName = strip.substr(1, uint8_t(strip[0]));
  // The lines are replaced, not merged; if the file cannot be opened, the list stays empty.
  Lines.clear();
  QFile in(QString::fromStdString(file));
  if (in.open(QIODevice::ReadOnly)) {
    for (QByteArray line : in.readAll().split('\n')) {
      if (line.endsWith('\r')) line.chop(1);
      Lines.push_back(line.toStdString());
    }
    if (!Lines.empty() && Lines.back().empty()) Lines.pop_back();  // the end of the last line
  }
}

void MPopup::ListPropertyNames() { SetPropertyNames({u"##1", u""}); }

void MPopup::Load(FormReader& in) {
  Component::Load(in);
  ComponentData data = ReadComponentData(in, *FindComponentSchema("MPopUp"));
  StripName = data.text("StripName");
  Lines = data.list("Lines");
}

void MPopup::Save(FormWriter& out) {
  ComponentData data(*FindComponentSchema("MPopUp"));
  data.set("StripName", StripName.substr(0, 255));
  std::vector<std::string> lines;
  for (const std::string& line : Lines) lines.push_back(line.substr(0, 255));
  data.set("Lines", std::move(lines));
  WriteComponentData(out, data);
}
