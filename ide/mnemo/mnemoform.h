#pragma once
// The mnemonics window MNEMO: the project's mnemonics in a grid of variable, mnemonic and comment,
// printed, saved to MNEMOS (also on closing after an edit) and sorted. InitMnemoForm loads the form
// hidden, registers its task, binds its handlers and builds the grid; false when its form is missing.
class HmiForm;

bool InitMnemoForm();
void FreeMnemoForm();
HmiForm* MnemoForm();
