#pragma once
// The preview VMODULE of the module open in the module editor, as the block it makes in a ladder.
class HmiForm;

// Raised by the module editor: the preview closes in its next pass.
extern bool PreviewCloseRequest;

bool InitModulePreview();
void FreeModulePreview();
HmiForm* ModulePreviewForm();
