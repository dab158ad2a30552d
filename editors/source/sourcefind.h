#pragma once
// The find and the replace dialog on a source editor: modeless, one of each per editor, seeded with the
// word at the caret. Searches ignore case and wrap around the end of the text.
class TColMemo;
class TUniFindDialog;

TUniFindDialog* OpenEditorFindDialog(TColMemo* editor, bool replace);
