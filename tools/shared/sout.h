#pragma once
// The outline component: an outline control in place of its host, holding the tree that the form
// stream gives as tab-indented node entries.
#include <QPointer>
#include <string>
#include <vector>

#include "tools/shared/outlineview.h"
#include "unit32/components/controlcomponent.h"

class Sout : public ControlComponent {
public:
  Sout() : ControlComponent("Sout") {}

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  void Run() override { BuildWhenPending(); }
  // The designer's build: the control is made disabled.
  void Rebuild() override;
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;
  void ListPropertyNames() override;

  int NodeCount() const;
  // Loads the tree from the file's tab-indented lines; an absent file empties the tree and gives false.
  bool LoadTree(const std::string& file);
  // Replaces the file with the tree's lines; no file is left for an empty tree. False, reported as
  // "Error OpenFile ", when that fails: the file then holds what it held before.
  bool SaveTree(const std::string& file) const;

  OutlineView* View() const { return view_; }
  uint8_t ShowButtons = 1;

protected:
  void BuildControl(HmiObject* host) override;

private:
  std::vector<std::string> TreeLines() const;
  void SetTreeLines(const std::vector<std::string>& lines);

  std::string loaded_;  // the node entries' bytes, until the control exists
  QPointer<OutlineView> view_;
};
