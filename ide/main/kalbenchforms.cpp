/*
 * Starts and frees the environment's form units as one set. Start-up stops only when the main
 * window fails; the results of the other units are not looked at, so a dialog that cannot load
 * does not end the program. The main window is shown before the rest is built, and the units then
 * start in a fixed sequence. Shutdown runs largely backwards through that sequence, with the main
 * window and the language choice at the end.
 */
#include "ide/main/kalbenchforms.h"

#include <cstdio>

#include "editors/grafcet/window/grafcetwindow.h"
#include "editors/ladder/colours/laddercolourswindow.h"
#include "editors/ladder/window/ladderwindow.h"
#include "editors/source/bubble/debugbubble.h"
#include "editors/source/cellcode/cellcodeeditor.h"
#include "editors/source/window/programwindow.h"
#include "ide/builder/exebuilderform.h"
#include "ide/dictionary/dictionaryforms.h"
#include "ide/globals/globalsforms.h"
#include "ide/help/helpform.h"
#include "ide/livewatch/livewatchform.h"
#include "ide/main/aboutform.h"
#include "ide/main/mainform.h"
#include "ide/main/passwordform.h"
#include "ide/mnemo/mnemoform.h"
#include "ide/modules/choixmf.h"
#include "ide/modules/moduleeditor.h"
#include "ide/modules/vmodule.h"
#include "ide/openmodbus/openmodbusform.h"
#include "ide/preview/previewform.h"
#include "ide/projects/projectforms.h"
#include "ide/search/searchform.h"
#include "ide/status/statusform.h"
#include "ide/titleblock/titleblockform.h"
#include "ide/varedit/varedit.h"
#include "ide/xref/xrefform.h"
#include "pascal/debugger/debugger.h"
#include "ide/unittools/unittoolforms.h"
#include "tools/serlink/serlinkform.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/showonscreen.h"
#include "unit32/project/projectfolder.h"

// When this returns false no other unit has been started, and main leaves without calling
// FreeKalbenchForms.
bool InitKalbenchForms() {
  if (!InitMainForm()) {
    std::fprintf(stderr, "kalbench: the main window cannot be built\n");
    return false;
  }
  // The main window on the screen and painted before the other windows are built: they take most of
  // the start-up. Their first passes still all come before the application loop's first.
  ShowOnScreen(MainForm());
  InitLadderWindows();
  InitGrafcetWindows();
  InitProgramWindows();
  InitCellCodeEditors();
  InitProjectsForm();
  InitNewProgramForm();
  InitDescriptionForm();
  // This also shows the about box as the splash, so the units below start while it is on the
  // screen.
  InitAboutForm();
  // Needs ProgramFolder, which is why main sets up the project folders before the forms.
  InitPasswordForm(ProgramFolder);
  InitTraductForm();
  InitHelpForm();
  InitChangeLangForm();
  InitSearchForm();
  InitTitleBlockForm();
  InitPreviewForm();
  InitLadderColoursWindow();
  InitBuilderForm();
  InitExeBuilder();
  InitKpuBrowserForm();
  InitKpuPropertiesForm();
  InitKpuInUseForm();
  InitCreVarForm();
  InitPossibleVarForm();
  InitModVarForm();
  InitGlobalsEditorForm();
  InitVariableListForm();
  InitMnemoForm();
  InitXrefForm();
  InitStatusForm();
  InitLiveWatchForm();
  InitModuleEditor();
  InitModuleChoice();
  InitModulePreview();
  InitDebugBubble();
  InitOpenModbusForm();
  InitSerlinkForm(true);
  return true;
}

void FreeKalbenchForms() {
  // Asked before the main window forgets its run-time: the language choice may start the program again.
  const std::vector<std::string> restart = RuntimeRestartArguments();
  FreeSerlinkForm();
  FreeOpenModbusForm();
  FreeLiveWatchForm();
  FreeStatusForm();
  FreeXrefForm();
  FreeMnemoForm();
  FreeVariableListForm();
  FreeGlobalsEditorForm();
  FreeModVarForm();
  FreePossibleVarForm();
  FreeCreVarForm();
  FreeKpuInUseForm();
  FreeKpuPropertiesForm();
  FreeKpuBrowserForm();
  FreeExeBuilder();
  FreeBuilderForm();
  FreeLadderColoursWindow();
  FreePreviewForm();
  FreeTitleBlockForm();
  FreeSearchForm();
  FreeHelpForm();
  FreeTraductForm();
  FreePasswordForm();
  FreeAboutForm();
  FreeDescriptionForm();
  FreeNewProgramForm();
  FreeProjectsForm();
  FreeCellCodeEditors();
  // From here the order is no plain mirror of the start: the debugger is detached before its
  // bubble goes, and the bubble and the module units, started late, are freed only now, still
  // ahead of the editor windows.
  DetachDebugger();
  FreeDebugBubble();
  FreeModulePreview();
  FreeModuleChoice();
  FreeModuleEditor();
  FreeProgramWindows();
  FreeGrafcetWindows();
  FreeLadderWindows();
  FreeMainForm();
  // Uses the arguments taken at the top, since the main window is already gone here.
  FreeChangeLangForm(restart);
}
