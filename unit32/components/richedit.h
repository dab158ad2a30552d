#pragma once
// The rich edit component: replaces its host by a rich edit control.
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "unit32/components/tsrichedit.h"
#include "unit32/engine/component.h"

class RichEdit : public Component {
public:
  RichEdit();

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  void Run() override;
  void Rebuild() override;
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;
  void ListPropertyNames() override;

  // File names are Windows-1252 paths. Before the control is built these find nothing to act on:
  // loading and saving fail, there are no lines and nothing is modified.
  bool LoadFromFile(const std::string& name);
  bool SaveToFile(const std::string& name) const;
  std::vector<std::u16string> GetLines() const;
  bool IsModified() const;

  TSRichEdit* Control() const { return control_; }
  bool ControlPending() const { return pending_; }

  uint8_t WithScrollBars = 0;

private:
  void Build();

  QPointer<TSRichEdit> control_;
  bool pending_ = true;
};

// Registers the class as "RichEdit" (alias "Rich", host kind Window).
void RegisterRichEdit();
