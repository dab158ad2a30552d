/*
 * Puts a tab widget in the place of a host on a form and keeps one sheet per caption. The
 * component's own fields hold the layout, so it can be loaded or set before the widget exists;
 * BuildControl then applies it all, and later property changes go to both. Captions decides which
 * tabs there are, and SyncTabs brings the widget in line with it after the build and after the
 * page editor. MoveOntoPages can fill the sheets only once they have been built.
 */
#include "tools/shared/pagecontrol.h"

#include <QFile>
#include <QTabBar>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/formops.h"
#include "unit32/files/gestfile.h"
#include "unit32/forms/componentdata.h"

namespace {

const char* const StyleNames[] = {"Tabs", "Buttons", "FlatButtons"};
constexpr uint32_t ButtonFace = 0x8000000F;

std::string ExchangeFile() { return platform::resolvePath(platform::programFolder() + "\\Contenu"); }

}  // namespace

// Styles 1 and 2 give the widget the same settings; only the stored number tells them apart.
void PageControlWidget::SetTabStyle(uint8_t style) {
  tabStyle_ = style;
  setDocumentMode(style != 0);
  tabBar()->setDrawBase(style == 0);
}

void PageControlWidget::SetMultiLine(bool on) {
  multiLine_ = on;
  setUsesScrollButtons(!on);
  tabBar()->setExpanding(on);
}

void PageControl::BuildControl(HmiObject* host) {
  QWidget* old = host->Widget();
  host->SetBackColor(ButtonFace);
  auto* c = new PageControlWidget(old->parentWidget());
  control_ = c;
  c->SetBackColor(ButtonFace);
  c->SetForeColor(host->ForeColor);
  c->setGeometry(old->geometry());
  c->SetKind(host->Kind);
  c->setFont(old->font());
  c->setTabPosition(Orientation ? QTabWidget::North : QTabWidget::South);
  c->SetMultiLine(MultiLine);
  c->ScrollOpposite = ScrollOpposite;
  c->SetTabStyle(TabStyle);
  // All that the new control takes from the host has been read by now; control_ must also be set
  // before SyncTabs, which does nothing without it.
  ReplaceHost(host, c);
  SyncTabs();
}

void PageControl::Rebuild() {
  ControlComponent::Rebuild();
  BuildWhenPending();
}

void PageControl::UpdateState() {
  ControlComponent::UpdateState();
  BuildWhenPending();
}

// Matches sheets to captions by index alone. If "A", "B" becomes "X", "A", "B", the first two
// sheets are retitled X and A and a new empty sheet is added for B, so objects on the old B sheet
// now appear under A.
void PageControl::SyncTabs() {
  if (!control_) return;
  while (control_->count() > int(Captions.size())) {
    QWidget* sheet = control_->widget(control_->count() - 1);
    control_->removeTab(control_->count() - 1);
    // removeTab only detaches the sheet, so it is deleted here, and the widgets placed on it go
    // with it.
    delete sheet;
  }
  for (int i = 0; i < int(Captions.size()); ++i) {
    QString caption = QString::fromStdU16String(Captions[size_t(i)]);
    if (i >= control_->count()) {
      auto* sheet = new QWidget;
      sheet->setObjectName(control_->objectName() + "_S" + QString::number(i));
      control_->insertTab(i, sheet, caption);
    }
    control_->setTabText(i, caption);
  }
}

int PageControl::GetActivePageIndex() const { return control_ ? control_->currentIndex() : -1; }

// An index given before the control is built is not remembered, as there is no field for it.
void PageControl::SetActivePageIndex(int index) {
  if (control_ && index >= 0 && index < control_->count()) control_->setCurrentIndex(index);
}

void PageControl::GetProperty(int index, std::string& name, std::string& value) {
  ControlComponent::GetProperty(index, name, value);
  switch (index) {
    case 1:
      name = "Orientation";
      value = Orientation ? "Up" : "Down";
      break;
    case 2:
      name = "Pages...";
      value = std::to_string(control_ ? control_->count() : 0);
      break;
    case 3:
      name = "Multilines";
      value = MultiLine ? "True" : "False";
      break;
    case 4:
      name = "ScrollOpposite";
      value = ScrollOpposite ? "True" : "False";
      break;
    case 5:
      name = "ActivePage";
      value = std::to_string(GetActivePageIndex());
      break;
    case 6:
      name = "TabStyle";
      value = StyleNames[TabStyle < 3 ? TabStyle : 0];
      break;
    default:
      break;
  }
}

// The numbers 1 to 6 are those of GetProperty. The page count, 2, cannot be set; pages change
// through 202, which opens the editor.
void PageControl::SetProperty(int index, const std::string& value) {
  switch (index) {
    case 1:
      Orientation = value == "Up";
      if (control_) control_->setTabPosition(Orientation ? QTabWidget::North : QTabWidget::South);
      break;
    case 3:
      MultiLine = value == "True";
      if (control_) control_->SetMultiLine(MultiLine);
      break;
    case 4:
      ScrollOpposite = value == "True";
      if (control_) control_->ScrollOpposite = ScrollOpposite;
      break;
    case 5:
      SetActivePageIndex(PropertyInteger(value, -1));
      break;
    case 6:
      TabStyle = value == "Tabs" ? 0 : value == "Buttons" ? 1 : 2;
      if (control_) control_->SetTabStyle(TabStyle);
      break;
    case 202:
      EditPages();
      break;
    case 509:
      if (control_) control_->SetFontName(value);
      break;
    default:
      break;
  }
}

void PageControl::EditPages() {
  std::string file = ExchangeFile();
  std::string text;
  for (const std::u16string& caption : Captions) text += platform::wideToAnsi(caption) + "\r\n";
  WriteWholeFile(file, text);
  Captions.clear();
  NormalizeTopMostForms();
  ShowFormModal(platform::programFolder() + "\\Contout");
  RestoreTopMostForms();
  QFile in(QString::fromStdString(file));
  if (in.open(QIODevice::ReadOnly)) {
    // Splitting "A\r\nB\r\n" at the line feeds gives "A\r", "B\r" and an empty piece, which is
    // dropped below. An empty line before that stays and makes a page without a caption.
    for (QByteArray line : in.readAll().split('\n')) {
      if (line.endsWith('\r')) line.chop(1);
      Captions.push_back(platform::ansiToWide(line.toStdString()));
    }
    if (!Captions.empty() && Captions.back().empty()) Captions.pop_back();  // the end of the last line
  }
  SyncTabs();
}

void PageControl::ListPropertyNames() {
  SetPropertyNames({u"##1", u"Up", u"Down", u"##2", u"", u"##3", u"True", u"False", u"##4", u"True", u"False", u"##6",
                    u"Tabs", u"FlatButtons", u"Buttons"});
}

void PageControl::Load(FormReader& in) {
  ControlComponent::Load(in);
  Orientation = in.u8();
  uint16_t count = in.u16();
  TabStyle = 0;
  // A zero count marks the layout with a style. After the orientation, a 3 means three captions
  // and style 0, while 0, 2, 3 means style 2 and three captions.
  if (count == 0) {
    TabStyle = in.u8();
    count = in.u16();
  }
  Captions.clear();
  for (int i = 0; i < count; ++i) Captions.push_back(Translate(platform::ansiToWide(in.bytes(in.u8()))));
  MultiLine = in.u8();
  ScrollOpposite = in.u8();
}

void PageControl::Save(FormWriter& out) {
  ComponentData data(*FindComponentSchema("PageControl"));
  data.set("Orientation", int64_t(Orientation));
  data.set("TabStyle", int64_t(TabStyle));
  std::vector<std::string> captions;
  // Load reads a caption's length from a single byte, so the Windows-1252 text is cut to 255.
  for (const std::u16string& caption : Captions) captions.push_back(platform::wideToAnsi(caption).substr(0, 255));
  data.set("Captions", std::move(captions));
  data.set("MultiLine", int64_t(MultiLine));
  data.set("ScrollOpposite", int64_t(ScrollOpposite));
  WriteComponentData(out, data);
}

bool MoveOntoPages(HmiForm* form, const std::string& control, const std::vector<std::vector<const char*>>& pages) {
  // While the name still leads to some other kind of object, such as the unbuilt host, the cast
  // gives null and the caller can try again later.
  auto* sheets = dynamic_cast<PageControlWidget*>(FindFormComponent(form, control));
  if (!sheets || sheets->count() < int(pages.size())) return false;
  for (size_t page = 0; page < pages.size(); ++page)
    for (const char* name : pages[page])
      if (HmiObject* object = FindFormComponent(form, name)) {
        QWidget* w = object->Widget();
        // setParent moves a widget to (0, 0) and hides it, so the position is saved first, then
        // restored, and the widget is shown again.
        const QPoint at = w->pos();
        w->setParent(sheets->widget(int(page)));
        w->move(at);
        w->show();
      }
  return true;
}
