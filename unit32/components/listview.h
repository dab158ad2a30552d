#pragma once
// The list view component: a list view in place of its Window host, with its column captions (report
// style) or item captions from the form stream. Rows count from 1 in report style (row 0 is the column
// header) and from 0 in the other styles.
#include <QPointer>
#include <array>
#include <string>
#include <vector>

#include "unit32/components/controlcomponent.h"
#include "unit32/components/listviewcontrol.h"

// Sorting by column click flips between ascending and descending, for every list view of the program.
extern uint8_t ListViewSortAscending;

class ListView : public ControlComponent {
public:
  ListView();

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  void Run() override { BuildWhenPending(); }
  void Rebuild() override;
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;
  void ListPropertyNames() override;
  // Enables the control in report style only.
  void Activate();

  void AddRow(const std::u16string& text);
  void SetColumnCaption(int index, const std::u16string& text);
  std::u16string GetColumnCaption(int index) const;
  void SetCell(int row, int column, const std::u16string& text);
  std::u16string GetCell(int row, int column) const;
  void SetAutoRefresh(bool on);
  void ClearRows();
  int RowCount() const;
  // By caption, case-sensitive, in the system's locale.
  void SortRows();
  void SetReadOnly(bool readOnly);
  void SetSelectedRow(int row);
  int GetSelectedRow() const;
  std::u16string GetRowText(int row) const;
  void DeleteRow(int row);
  // The column-click handler: the column clicked last flips the direction, another one becomes the sort
  // column; texts compare without regard to case.
  void SortByColumn(int column);

  ListViewControl* Control() const { return control_; }

  std::vector<std::u16string> Lines;  // column captions (report style) or item captions
  std::array<uint8_t, 16> ColumnWidths;
  uint8_t ViewStyle = 0;
  uint8_t GridLines = 0;
  uint8_t AutoRefresh = 1;
  int32_t SortColumn = -1;

protected:
  void BuildControl(HmiObject* host) override;

private:
  void Fill();
  // The item of a row; nullptr when there is none.
  QTreeWidgetItem* Item(int row) const;
  void EditLines();
  QPointer<ListViewControl> control_;
};
