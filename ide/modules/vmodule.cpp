#include "ide/modules/vmodule.h"

#include "ide/modules/moduleeditor.h"
#include "ide/modules/modulepreview.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/runvisu/runvisu.h"

bool PreviewCloseRequest = false;

namespace {

constexpr const char* FormName = "VMODULE";

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
int height = 0;  // the window's height for the block shown

std::vector<BlockPin> Pins(const ModuleParams& params) {
  std::vector<BlockPin> pins;
  for (const ModuleParam& p : params) pins.push_back({p.name, p.type});
  return pins;
}

// Frame1: drawn from the editor's module on each opening; closes on the editor's request.
void FramePass() {
  if (FirstPassFlag) {
    PreviewCloseRequest = false;
    if (EditedModuleName().empty()) {
      CloseCurrentForm();
      return;
    }
    const ModuleText& module = EditedModule();
    ShowBlock(EditedModuleName(), Pins(module.inputs), Pins(module.outputs), true);
    height = BlockFrameHeight(module.inputs.size(), module.outputs.size()) + 36;
  }
  // Set once shown: showing places the window as its form describes it.
  if (height > 0 && form->height() != height) form->setFixedHeight(height);
  if (std::exchange(PreviewCloseRequest, false)) CloseCurrentForm();
}

}  // namespace

bool InitModulePreview() {
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  BindObjectEvent(objects, handlers, form, "Frame1", FramePass, EventAlways);
  return true;
}

void FreeModulePreview() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  PreviewCloseRequest = false;
}

HmiForm* ModulePreviewForm() { return form; }
