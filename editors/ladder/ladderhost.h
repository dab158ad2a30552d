#pragma once
// What the ladder grid asks of the window around it: painting, the caption, scrolling, and the
// questions and dialogs of the prompt layer. Texts are the system's French texts, translated by the
// prompt layer when shown. The defaults do nothing and decline, so a grid also works without a window.
#include <string>

class Cellule;

class LadderHost {
 public:
  virtual ~LadderHost() = default;
  virtual void Repaint() {}
  virtual void SetCaption(const std::string& fileName) {}
  virtual void MakeVisible(const Cellule* cell) {}
  // The mouse's placement tool ends.
  virtual void ResetTool() {}
  virtual bool AskYesNo(const std::string& caption, const std::string& text) { return false; }
  virtual void ShowInformation(const std::string& caption, const std::string& text) {}
  // Save dialog starting in folder; the chosen path, empty when the user gives up.
  virtual std::string SelectSaveFile(const std::string& title, const std::string& filterDescription,
                                     const std::string& pattern, const std::string& folder) {
    return {};
  }
  // A save under a new name would land on a unit (its folder and name without extension) whose files
  // another window holds: said to the user, true, and the save is given up.
  virtual bool RefuseHeldUnit(const std::string& unit) { return false; }
  // Files of the project were created or renamed: the environment refreshes its project views.
  virtual void ProjectFilesChanged() {}
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  // After a compilation with the load flag: the running PLC run-time reloads the unit.
  virtual void ReloadAfterCompile(const std::string& unitName) {}
  // A file of the project was written: the environment's views of it follow.
  virtual void NotifyFileSaved(const std::string& fileName) {}
};
