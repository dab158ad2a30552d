#include "editors/source/debugpanel.h"

#include "editors/source/colmemo.h"
#include "pascal/debugger/debugger.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"

void ShowDebugPanel(TColMemo& editor) {
  if (!DebugPanelRequest) return;
  HmiForm* panel = FindFormByName("AIDEBP");
  if (!panel) return;
  const QPoint corner = editor.mapToGlobal(QPoint(0, 0));
  panel->move(corner.x(), corner.y() - panel->frameGeometry().height());
  panel->show();
  // Showing the panel activates it; the editor takes the focus after it, so the keys F7, F8 and F9
  // reach the editor.
  editor.activateWindow();
  editor.setFocus();
  DebugPanelRequest = false;
}
