#pragma once
// The page control component: tab sheets in place of its host, one per caption.
#include <QPointer>
#include <QTabWidget>
#include <string>
#include <vector>

#include "unit32/components/controlcomponent.h"
#include "unit32/engine/hmiobject.h"

class PageControlWidget : public QTabWidget, public HmiObject {
public:
  explicit PageControlWidget(QWidget* parent) : QTabWidget(parent), HmiObject(this) {}
  // 0 tabs, 1 buttons, 2 flat buttons.
  void SetTabStyle(uint8_t style);
  uint8_t TabStyle() const { return tabStyle_; }
  void SetMultiLine(bool on);
  bool MultiLine() const { return multiLine_; }
  // The rows of tabs stay in their order when the active one changes (multi-line tabs only).
  bool ScrollOpposite = false;

private:
  uint8_t tabStyle_ = 0;
  bool multiLine_ = false;
};

class HmiForm;

// Moves the form's objects named in pages[i], placed relative to their page, onto sheet i of the page
// control named control. False, with nothing moved, until the control has built that many sheets.
bool MoveOntoPages(HmiForm* form, const std::string& control, const std::vector<std::vector<const char*>>& pages);

class PageControl : public ControlComponent {
public:
  PageControl() : ControlComponent("PageControl") {}

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  void Run() override { BuildWhenPending(); }
  // The designer's builds while the control is pending.
  void Rebuild() override;
  void UpdateState() override;
  void Save(FormWriter& out) override;
  // Reads the layout with the tab style (a zero after the orientation) and the older one without it.
  void Load(FormReader& in) override;
  void ListPropertyNames() override;

  int GetActivePageIndex() const;
  // Only for an index of an existing sheet.
  void SetActivePageIndex(int index);
  // Deletes the sheets beyond the captions, adds the missing ones and sets every sheet's caption.
  void SyncTabs();

  PageControlWidget* Control() const { return control_; }

  std::vector<std::u16string> Captions{u"Tab1"};
  uint8_t Orientation = 1;  // 1: tabs at the top
  uint8_t MultiLine = 0;
  uint8_t ScrollOpposite = 0;
  uint8_t TabStyle = 0;  // 0 tabs, 1 buttons, 2 flat buttons

protected:
  void BuildControl(HmiObject* host) override;

private:
  void EditPages();
  QPointer<PageControlWidget> control_;
};
