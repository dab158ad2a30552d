#pragma once
// The application and modal loops of the adapted toolkit, and the input they latch: every program runs
// a HmiApplication, whose event dispatch records the mouse and keyboard input of each cycle.
#include <QApplication>

class HmiForm;
class QKeyEvent;

// Its construction refreshes the date and time values, loads cursor 1077 into the screen's cursor slot
// 1 and shows file errors in message boxes.
class HmiApplication : public QApplication {
public:
  HmiApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Loads the toolkit's own texts (file, colour and print dialogs, edit menus) in the dictionary's
// language; English needs none.
void TranslateToolkit();
// Shows the main form, with the toolkit's texts translated, and runs the engine's idle step until the
// program ends.
void RunApplication();
// Shows the form modally and runs its task on each turn until it is hidden or has a modal result;
// returns the modal result (cancel when the program ends meanwhile).
int ShowModal(HmiForm* form);

// Alt with a character is a menu's key (Alt+Q quits): it types nothing into an editor. Ctrl+Alt, with
// which some keyboards type characters, and Alt with keys that type nothing are not.
bool IsMenuKey(const QKeyEvent* event);

// Windows virtual-key code of a Qt key event (0 for keys without one).
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
