/*
 * Looks the panel up by name at each call and keeps no pointer, so a panel form that is not loaded
 * is skipped.
 */
#include "editors/source/debugpanel.h"

#include "editors/source/colmemo.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"

void ShowDebugPanel(TColMemo& editor) {
  HmiForm* panel = FindFormByName("AIDEBP");
  if (!panel) return;
  const QPoint corner = editor.mapToGlobal(QPoint(0, 0));
  panel->move(corner.x(), corner.y() - panel->frameGeometry().height());
  panel->show();
  editor.activateWindow();
  editor.setFocus();
}

void CloseDebugPanel() {
  HmiForm* panel = FindFormByName("AIDEBP");
  if (!panel || !panel->isVisible()) return;
  // CloseCurrentForm takes no argument, so the panel becomes CurrentForm just for that call.
  HmiForm* saved = CurrentForm;
  CurrentForm = panel;
  CloseCurrentForm();
  CurrentForm = saved;
}
