#pragma once
// What the grafcet grid asks of the window around it: painting, the caption, scrolling, font
// measurement, and the questions and dialogs of the prompt layer. Texts are the system's French texts
// (UTF-8), translated by the prompt layer when shown. The defaults do nothing and decline, so a grid
// also works without a window.
#include <string>

namespace grafcet {
class Cellule;
}

class GrafcetHost {
 public:
  virtual ~GrafcetHost() = default;
  virtual void Repaint() {}
  // Only the cell is drawn again.
  virtual void RepaintCell(const grafcet::Cellule& cell) { Repaint(); }
  // The grid's window is on the screen.
  virtual bool IsShown() const { return false; }
  // The grid's Cursor slot changed.
  virtual void CursorChanged() {}
  virtual void Beep() {}
  virtual void SetCaption(const std::string& fileName) {}
  // The scroll bars follow the grid's ranges and positions.
  virtual void UpdateScrollBars() {}
  // Width of the vertical scroll bar's thumb, kept free when a cell is brought into view.
  virtual int ScrollThumbSize() const { return 16; }
  // Text measurement in the grid font at a point size (ANSI text).
  virtual int TextWidth(const std::string& ansiText, int pointSize) const;
  virtual int TextHeight(const std::string& ansiText, int pointSize) const;
  // The two-line error of a refused symbol: shown for a moment with a beep.
  virtual void ShowGrammarError(const std::string& line1, const std::string& line2) {}
  virtual bool AskYesNo(const std::string& caption, const std::string& text) { return false; }
  virtual void ShowInformation(const std::string& caption, const std::string& text) {}
  // Input box; true with the answer in value when confirmed. With typing, value is what the user has
  // begun to type, which the box goes on with; otherwise a proposal that the first key replaces.
  virtual bool AskInput(const std::string& caption, const std::string& label, std::string& value, bool typing) {
    return false;
  }
  // Save dialog starting in folder; the chosen path, empty when the user gives up.
  virtual std::string SelectSaveFile(const std::string& title, const std::string& filterDescription,
                                     const std::string& pattern, const std::string& folder) {
    return {};
  }
  // The text editor form ("EditGraf7") takes the text of the cell from SharedEditText.
  virtual void ShowTextEditor(grafcet::Cellule* cell) {}
  // A save under a new name would land on a unit (its folder and name without extension) whose files
  // another window holds: said to the user, true, and the save is given up.
  virtual bool RefuseHeldUnit(const std::string& unit) { return false; }
  // Files of the project were created or renamed: the environment refreshes its project views.
  virtual void ProjectFilesChanged() {}
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  // The running PLC run-time reloads the unit (and the environment's loader, for MVARGLOB).
  virtual void ReloadAfterCompile(const std::string& unitName) {}
  // The run-time is told that a file of the project was saved.
  virtual void NotifyFileSaved(const std::string& fileName) {}
};

// A compiler's message, already translated, under a caption that is translated here.
void ShowCompileError(GrafcetHost& host, const std::string& caption, const std::string& text);
