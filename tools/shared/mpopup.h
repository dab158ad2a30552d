#pragma once
// The popup menu component: builds the popup menu of its form from tab-indented item lines. A line
// "caption,number" is a command item, a line starting with "-" a separator, any other line the title
// of a sub-menu whose items follow with one more tab.
#include <QMenu>
#include <QPointer>
#include <string>
#include <vector>

#include "unit32/engine/component.h"

class HmiForm;


class MPopup : public Component {
public:
  MPopup() : Component("MPopUp") {}

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  // The first run builds the menu, when there are item lines, for the current form.
  void Run() override;
  // The designer's build: no menu; the host shows "Popup".
  void Rebuild() override;
  void Paint(QPainter& painter) override;
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;
  void ListPropertyNames() override;

  QMenu* Menu() const { return menu_; }

  std::string StripName;  // Windows-1252, at most 255 characters
  std::vector<std::string> Lines;
  uint8_t Pending = 1;

private:
  void Build();
  void EditItems();
  bool designer_ = false;
  QPointer<QMenu> menu_;
};

// The menu that a right click on the form pops up; nullptr when none.
QMenu* FormPopupMenu(HmiForm* form);
// Makes the menu the form's popup menu, in place of any before it.
void SetFormPopupMenu(HmiForm* form, QMenu* menu);
