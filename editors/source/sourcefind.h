#pragma once
// The find and replace dialogs of a source editor, seeded with the word at the caret (replace: as both
// the searched and the replacing text). One dialog of each kind per editor, modeless; searches go on
// from the caret without regard to case; Replace all goes once through the whole text.
class TColMemo;
class TUniFindDialog;

TUniFindDialog* ShowSourceFind(TColMemo& editor, bool replace);
