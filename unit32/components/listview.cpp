/*
 * Keeps the designed texts in Lines and shows them through a tree widget, as column captions in
 * report style and as items in the other styles. Fill carries Lines into the control and drops the
 * rows it held, while the row and cell methods work on the control alone and do nothing, or return
 * an empty result, before it is built. Row numbers are turned into item indexes by Item, SetCell,
 * SetSelectedRow and GetSelectedRow, which must agree on the shift by one in report style. Load
 * and Save exchange the texts in the ANSI code page.
 */
#include "unit32/components/listview.h"

#include <QCollator>
#include <QFile>
#include <QHeaderView>
#include <algorithm>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/forms/componentdata.h"
#include "unit32/runvisu/objectapi.h"

uint8_t ListViewSortAscending = 1;

namespace {

// The position in the table is the ViewStyle value. The empty entry holds place 1, and SetProperty
// refuses empty text, so that value can't be chosen by name.
const char* const StyleNames[] = {"VsIcon", "", "VsList", "VsReport"};

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Sorts the top-level items with the comparison, keeping equal items in their order.
void SortItems(QTreeWidget* tree, const std::function<int(QTreeWidgetItem*, QTreeWidgetItem*)>& compare) {
  // The items leave the tree while they are sorted and are owned by this list until they are added
  // back. Taking the first one each time keeps their order, which the stable sort relies on.
  QList<QTreeWidgetItem*> items;
  while (tree->topLevelItemCount()) items.append(tree->takeTopLevelItem(0));
  std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) { return compare(a, b) < 0; });
  tree->addTopLevelItems(items);
}

// The file through which the line editor exchanges the lines.
std::string ExchangeFile() { return platform::resolvePath(platform::programFolder() + "\\Contenu"); }

}  // namespace

ListView::ListView() : ControlComponent("ListView") { ColumnWidths.fill(50); }

void ListView::BuildControl(HmiObject* host) {
  auto* c = new ListViewControl(host->Widget()->parentWidget());
  control_ = c;
  c->SetBackColor(host->BackColor);
  c->setGeometry(host->Widget()->geometry());
  c->SetKind(host->Kind);
  c->SetViewStyle(ViewStyle);
  if (auto* frame = dynamic_cast<QFrame*>(host->Widget())) c->setFrameStyle(frame->frameStyle());
  c->setFont(host->Widget()->font());
  c->SetForeColor(host->ForeColor);
  c->SetGridLines(GridLines);
  c->setDragEnabled(true);
  c->setSelectionBehavior(QAbstractItemView::SelectRows);
  c->SetSelectionKeptVisible(ViewStyle != 0);
  // With the control as context, the connection ends when the control is destroyed.
  QObject::connect(c->header(), &QHeaderView::sectionClicked, c, [this](int column) { SortByColumn(column); });
  Fill();
  ReplaceHost(host, c);
  // Fill clears the control first, so this second run replaces the items instead of doubling them.
  Fill();
  // No column counts as sorted yet, so the first click sorts ascending. The direction is shared,
  // so building one list view resets it for the others too.
  SortColumn = -1;
  ListViewSortAscending = 1;
}

void ListView::Fill() {
  if (!control_) return;
  control_->clear();
  if (ViewStyle == 3) {
    control_->setColumnCount(int(Lines.size()));
    QStringList captions;
    for (const std::u16string& line : Lines) captions << Q(line);
    control_->setHeaderLabels(captions);
    // Only the first 16 columns have a width of their own; from the seventeenth on the header's
    // default applies.
    int defaultWidth = control_->header()->defaultSectionSize();
    for (int i = 0; i < int(Lines.size()); ++i)
      control_->setColumnWidth(i, i < int(ColumnWidths.size()) ? ColumnWidths[size_t(i)] : defaultWidth);
  } else {
    control_->setColumnCount(1);
    for (const std::u16string& line : Lines) AddRow(line);
  }
}

void ListView::Rebuild() {
  ControlComponent::Rebuild();
  BuildWhenPending();
}

void ListView::Activate() {
  if (control_) control_->setEnabled(ViewStyle == 3);
}

void ListView::GetProperty(int index, std::string& name, std::string& value) {
  ControlComponent::GetProperty(index, name, value);
  switch (index) {
    case 1:
      name = "ViewStyle";
      value = StyleNames[ViewStyle < 4 ? ViewStyle : 0];
      break;
    case 2:
      name = "Columns...";
      value = std::to_string(Lines.size());
      break;
    case 3:
      name = "GridLines";
      value = GridLines ? "On" : "Off";
      break;
    default:
      break;
  }
}

void ListView::SetProperty(int index, const std::string& value) {
  switch (index) {
    case 1: {
      auto it = std::find(std::begin(StyleNames), std::end(StyleNames), value);
      // Unknown text leaves the style unchanged.
      if (value.empty() || it == std::end(StyleNames)) return;
      ViewStyle = uint8_t(it - std::begin(StyleNames));
      if (control_ && control_->ViewStyle() != ViewStyle) {
        control_->SetViewStyle(ViewStyle);
        // Lines change their role between captions and items with the style, so the contents are
        // built anew; rows added at run time are lost.
        Fill();
      }
      break;
    }
    case 3:
      GridLines = value == "On";
      if (control_) control_->SetGridLines(GridLines);
      break;
    case 202:
      EditLines();
      break;
    case 507:
      if (control_) control_->SetBackColor(GetObjectBackColor());
      break;
    default:
      break;
  }
}

// Writes one line per text to the exchange file, shows the editor form and reads the file back
// once the modal call returns. If the file can't be opened for reading, Lines stay as they were.
void ListView::EditLines() {
  std::string file = ExchangeFile();
  QFile out(QString::fromStdString(file));
  if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    for (const std::u16string& line : Lines) out.write((platform::wideToAnsi(line) + "\r\n").c_str());
    out.close();
  }
  NormalizeTopMostForms();
  ShowFormModal("Contout");
  RestoreTopMostForms();
  QFile in(QString::fromStdString(file));
  if (in.open(QIODevice::ReadOnly)) {
    Lines.clear();
    // Splitting "a\r\nb\r\n" gives "a", "b" and an empty rest, which is dropped below. Only one is
    // dropped, so a blank last line entered by the user survives.
    for (QByteArray line : in.readAll().split('\n')) {
      if (line.endsWith('\r')) line.chop(1);
      Lines.push_back(platform::ansiToWide(line.toStdString()));
    }
    if (!Lines.empty() && Lines.back().empty()) Lines.pop_back();  // the end of the last line
  }
  Fill();
}

void ListView::ListPropertyNames() {
  SetPropertyNames({u"##1", u"VsIcon", u"VsList", u"VsReport", u"##2", u"##3", u"On", u"Off"});
}

void ListView::Load(FormReader& in) {
  ControlComponent::Load(in);
  ComponentData data = ReadComponentData(in, *FindComponentSchema("ListView"));
  ViewStyle = uint8_t(data.integer("ViewStyle"));
  GridLines = uint8_t(data.integer("GridLines"));
  Lines.clear();
  for (const std::string& line : data.list("Lines")) Lines.push_back(Translate(platform::ansiToWide(line)));
  const std::string& widths = data.text("ColumnWidths");
  std::copy(widths.begin(), widths.end(), ColumnWidths.begin());
}

void ListView::Save(FormWriter& out) {
  ComponentData data(*FindComponentSchema("ListView"));
  data.set("ViewStyle", int64_t(ViewStyle));
  data.set("GridLines", int64_t(GridLines));
  std::vector<std::string> lines;
  for (const std::u16string& line : Lines) lines.push_back(platform::wideToAnsi(line));
  data.set("Lines", std::move(lines));
  // Widths the user dragged exist only in the control, so they are fetched before writing. In the
  // other styles, or without a control, the stored widths are saved unchanged.
  if (ViewStyle == 3 && control_)
    for (int i = 0; i < std::min<int>(16, int(Lines.size())) && i < control_->columnCount(); ++i)
      ColumnWidths[size_t(i)] = uint8_t(control_->columnWidth(i) & 0xFF);
  data.set("ColumnWidths", std::string(ColumnWidths.begin(), ColumnWidths.end()));
  WriteComponentData(out, data);
}

void ListView::AddRow(const std::u16string& text) {
  if (control_) control_->AddItem(Q(text));
}

void ListView::SetColumnCaption(int index, const std::u16string& text) {
  if (!control_ || index < 0) return;
  if (index >= control_->columnCount()) control_->setColumnCount(index + 1);
  control_->headerItem()->setText(index, Q(text));
  // The two extra letters leave room beside the caption.
  control_->setColumnWidth(index, control_->fontMetrics().horizontalAdvance(Q(text) + "WW"));
}

std::u16string ListView::GetColumnCaption(int index) const {
  if (!control_ || index < 0 || index >= control_->columnCount()) return {};
  return control_->headerItem()->text(index).toStdU16String();
}

QTreeWidgetItem* ListView::Item(int row) const {
  if (!control_) return nullptr;
  // In report style row 1 is item 0, and row 0, the header, becomes -1 and finds no item.
  int index = ViewStyle == 3 ? row - 1 : row;
  return index >= 0 && index < control_->topLevelItemCount() ? control_->topLevelItem(index) : nullptr;
}

// Row 0 sets a caption and may add columns; other rows need an existing column but add the missing
// rows. Setting row 5 of a list with 2 rows appends three empty ones first.
void ListView::SetCell(int row, int column, const std::u16string& text) {
  if (!control_ || ViewStyle != 3 || row < 0 || column < 0) return;
  if (row == 0) {
    SetColumnCaption(column, text);
    return;
  }
  // Tested before rows are added, so a refused column leaves the list as it was.
  if (column >= control_->columnCount()) return;
  while (control_->topLevelItemCount() < row) control_->AddItem({});
  QTreeWidgetItem* item = control_->topLevelItem(row - 1);
  // Determined before setText, which can itself create the cell.
  bool created = column > ListViewControl::SubItemCount(item);
  item->setText(column, Q(text));
  if (created && AutoRefresh) control_->viewport()->update();
}

std::u16string ListView::GetCell(int row, int column) const {
  if (!control_ || ViewStyle != 3 || column < 0) return {};
  if (row == 0) return GetColumnCaption(column);
  QTreeWidgetItem* item = Item(row);
  return item && column <= ListViewControl::SubItemCount(item) ? item->text(column).toStdU16String() : u"";
}

void ListView::SetAutoRefresh(bool on) {
  bool wasOff = !AutoRefresh;
  AutoRefresh = on;
  // Only the change from off to on repaints, and repaint draws at once where update would wait for
  // the event loop.
  if (on && wasOff && control_) control_->viewport()->repaint();
}

void ListView::ClearRows() {
  // The columns and their captions stay.
  if (control_) control_->clear();
}

int ListView::RowCount() const { return control_ ? control_->topLevelItemCount() : 0; }

void ListView::SortRows() {
  if (!control_) return;
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseSensitive);
  SortItems(control_, [&](QTreeWidgetItem* a, QTreeWidgetItem* b) { return collator.compare(a->text(0), b->text(0)); });
}

void ListView::SortByColumn(int column) {
  if (!control_) return;
  // A new column keeps the current direction: clicking 0, 0, 2 sorts column 0 ascending, column 0
  // descending, then column 2 descending.
  if (column == SortColumn) ListViewSortAscending = !ListViewSortAscending;
  else SortColumn = column;
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  bool ascending = ListViewSortAscending;
  SortItems(control_, [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    int r = collator.compare(a->text(column), b->text(column));
    // The result is negated rather than the list reversed, so equal rows keep their order in both
    // directions.
    return ascending ? r : -r;
  });
}

void ListView::SetReadOnly(bool readOnly) {
  if (control_) control_->SetReadOnly(readOnly);
}

void ListView::SetSelectedRow(int row) {
  if (!control_) return;
  int index = ViewStyle == 3 ? row - 1 : row;
  int count = control_->topLevelItemCount();
  // Index -1 clears the selection: row 0 in report style, row -1 in the others. An empty list
  // ignores that as well.
  if (index < -1 || count == 0 || index >= count) return;
  if (index == -1) {
    control_->clearSelection();
    control_->setCurrentItem(nullptr);
    return;
  }
  QTreeWidgetItem* item = control_->topLevelItem(index);
  control_->setCurrentItem(item);
  item->setSelected(true);
}

int ListView::GetSelectedRow() const {
  if (!control_ || control_->topLevelItemCount() == 0) return -1;
  QList<QTreeWidgetItem*> selected = control_->selectedItems();
  if (selected.isEmpty()) return -1;
  int index = control_->indexOfTopLevelItem(selected.first());
  // The inverse of the shift in SetSelectedRow; -1 means no selection in either numbering.
  return ViewStyle == 3 ? index + 1 : index;
}

std::u16string ListView::GetRowText(int row) const {
  QTreeWidgetItem* item = Item(row);
  return item ? item->text(0).toStdU16String() : u"";
}

// Deleting an item also takes it out of its tree. A row without an item, such as the header, gives
// nullptr, and the delete does nothing.
void ListView::DeleteRow(int row) { delete Item(row); }
