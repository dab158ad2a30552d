// Kalbench, the development environment: its main window finds the PLC run-time of this user (and
// KPLC_INSTANCE) or starts <program folder>/cyclor \Editor in the current project's folder, asks the
// editor password when the program folder holds MP, and on quit offers to stop the run-time it started.
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "ide/dictionary/dictionaryforms.h"
#include "ide/globals/globalsforms.h"
#include "ide/help/helpform.h"
#include "ide/livewatch/livewatchform.h"
#include "ide/main/aboutform.h"
#include "ide/main/mainform.h"
#include "ide/main/passwordform.h"
#include "ide/main/quitsignals.h"
#include "ide/mnemo/mnemoform.h"
#include "ide/modules/choixmf.h"
#include "ide/modules/moduleeditor.h"
#include "ide/modules/vmodule.h"
#include "ide/openmodbus/openmodbusform.h"
#include "tools/serlink/serlinkform.h"
#include "ide/preview/previewform.h"
#include "ide/projects/projectforms.h"
#include "ide/search/searchform.h"
#include "ide/status/statusform.h"
#include "ide/titleblock/titleblockform.h"
#include "ide/varedit/varedit.h"
#include "ide/xref/xrefform.h"
#include "editors/grafcet/window/grafcetwindow.h"
#include "editors/ladder/colours/laddercolourswindow.h"
#include "editors/ladder/window/ladderwindow.h"
#include "editors/source/bubble/debugbubble.h"
#include "editors/source/cellcode/cellcodeeditor.h"
#include "editors/source/window/programwindow.h"
#include "pascal/unittools/windows/unittoolforms.h"
#include "pascal/debugger/debugger.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/application.h"
#include "unit32/engine/hmiform.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"

int main(int argc, char** argv) {
  HmiApplication app(argc, argv);
  InitProjectFolders();
  InitDictionaries(ProgramFolder);
  InitProjectGlobals([](const std::string& caption, const std::string& text) { ShowInformation(caption, text); });
  if (!OpenLinkTable() || !InitRuntimeLink()) {
    std::fprintf(stderr, "kalbench: the link table cannot be opened\n");
    return 1;
  }
  InitLoader(BuiltinProgram::Kalbench);
  // The form units, in link order.
  if (!InitMainForm()) {
    std::fprintf(stderr, "kalbench: the main window cannot be built\n");
    return 1;
  }
  // The editor windows are children of the main window's area.
  InitLadderWindows();
  InitGrafcetWindows();
  InitProgramWindows();
  InitCellCodeEditors();
  InitProjectsForm();
  InitNewProgramForm();
  InitDescriptionForm();
  InitAboutForm();
  InitPasswordForm(ProgramFolder);
  InitTraductForm();
  InitHelpForm();
  InitChangeLangForm();
  InitSearchForm();
  InitTitleBlockForm();
  InitPreviewForm();
  InitLadderColoursWindow();
  InitBuilderForm();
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
  if (!WatchQuitSignals()) std::fprintf(stderr, "kalbench: SIGTERM and SIGINT are not watched\n");

  // KPLC_GRAB=<file>: a moment after start-up the main window's picture is saved there, whole once
  // the file exists; the end-to-end tests look at the running program through it.
  if (const char* grab = std::getenv("KPLC_GRAB"); grab && *grab)
    QTimer::singleShot(1500, [path = QString::fromLocal8Bit(grab)] {
      if (MainForm()->grab().save(path + ".part", "PNG")) std::rename(qPrintable(path + ".part"), qPrintable(path));
    });

  RunApplication();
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
  DetachDebugger();
  FreeDebugBubble();
  FreeModulePreview();
  FreeModuleChoice();
  FreeModuleEditor();
  FreeProgramWindows();
  FreeGrafcetWindows();
  FreeLadderWindows();
  FreeMainForm();
  // Last: a change of language starts the program again once this one's closing pass is over.
  FreeChangeLangForm();
  return 0;
}
