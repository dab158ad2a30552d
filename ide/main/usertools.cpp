/*
 * Takes the "*.ext" files of the program folder as tools and rebuilds the pop-up of the current
 * form that shows them. A tool's place in the shared list is also its command's offset from
 * FirstUserToolCommand, so one loop fills both the list and the menu. RunUserTool turns that index
 * back into a program name.
 */
#include "ide/main/usertools.h"

#include <QMenu>
#include <QMenuBar>

#include "ide/main/folderprograms.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formmenu.h"
#include "unit32/engine/hmiform.h"
#include "unit32/files/filehandle.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/systemapi.h"

namespace {

std::vector<std::string> tools;

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The first line of the tool's .ext file, "Unknown..." when it is empty or missing.
std::string Caption(const std::string& fileName) {
  TextFile file;
  std::string line;
  if (file.reset(ProgramFolder + "/" + fileName) && file.readLine(line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (!line.empty()) return line;
  }
  return "Unknown...";
}

QMenu* ToolsPopup() {
  QMenuBar* bar = CurrentForm ? qobject_cast<QMenuBar*>(CurrentForm->menuWidget()) : nullptr;
  if (!bar) return nullptr;
  for (QAction* action : bar->actions())
    if (QMenu* menu = action->menu()) {
      // The pop-up is known by its item 41, so that item must stay among the first two, which
      // BuildToolsMenu keeps.
      for (QAction* item : menu->actions())
        if (MenuItemId(item) == 41) return menu;
    }
  return nullptr;
}

}  // namespace

const std::vector<std::string>& UserTools() { return tools; }

void BuildToolsMenu() {
  tools.clear();
  std::vector<std::string> files;
  ListFiles(files, ProgramFolder + "/*.ext");
  QMenu* popup = ToolsPopup();
  if (popup) {
    // A copy of the list, so the indexes hold while items are removed.
    QList<QAction*> items = popup->actions();
    for (qsizetype i = 2; i < items.size(); ++i) {
      popup->removeAction(items[i]);
      delete items[i];
    }
  }
  for (const std::string& file : files) {
    const int index = int(tools.size());
    tools.push_back(Upper(file.substr(0, file.rfind('.'))));
    // Without a pop-up the names are still listed, so RunUserTool works.
    if (!popup) continue;
    popup->addAction(MakeMenuItem(popup, QString::fromStdString(Caption(file)), FirstUserToolCommand + index));
    SetMenuItemBitmap(FirstUserToolCommand + index, "MenuToolBox");
  }
}

bool RunUserTool(int index) {
  if (index < 0 || index >= int(tools.size())) return false;
  return StartFolderProgram(tools[size_t(index)], false);
}
