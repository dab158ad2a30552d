#pragma once
// The one prompt layer: every message box, input box, file, folder and colour dialog of the programs
// goes through it. Tests answer it (a queue of answers, or a responder that sees each request), so no
// test waits for a person; on the offscreen platform an unanswered prompt takes its default answer.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QDialog;

// Message box flags, as the programs pass them: one button set, one icon, one default button.
enum MessageBoxFlags {
  MessageBoxOk = 0,
  MessageBoxOkCancel = 1,
  MessageBoxAbortRetryIgnore = 2,
  MessageBoxYesNoCancel = 3,
  MessageBoxYesNo = 4,
  MessageBoxRetryCancel = 5,
  MessageBoxStop = 0x10,
  MessageBoxQuestion = 0x20,
  MessageBoxExclamation = 0x30,
  MessageBoxInformation = 0x40,
  MessageBoxDefault2 = 0x100,
  MessageBoxDefault3 = 0x200,
};

// The button that ended a message box; Ok and Cancel also end the other prompts.
enum PromptButton { AnswerOk = 1, AnswerCancel = 2, AnswerAbort = 3, AnswerRetry = 4, AnswerIgnore = 5, AnswerYes = 6, AnswerNo = 7 };

enum class PromptKind { Message, Notice, Input, Password, OpenFile, SaveFile, Folder, Colour };

struct PromptRequest {
  PromptKind kind = PromptKind::Message;
  QString caption;  // caption or dialog title
  QString text;     // message, or the input box's label
  int flags = 0;    // message boxes
  QString value;    // proposed input text, file name or starting folder
  QString filter;   // file dialogs: "Description (pattern)"
  uint32_t colour = 0;
};

struct PromptAnswer {
  int button = AnswerOk;
  QString value{};  // the text typed, the path or folder chosen
  uint32_t colour = 0;
};

// A responder answers a request, or returns nothing to let the real dialog show.
using PromptResponder = std::function<std::optional<PromptAnswer>(const PromptRequest&)>;
void SetPromptResponder(PromptResponder responder);
// Queued answers are used first, in order.
void QueuePromptAnswer(const PromptAnswer& answer);
// Every request made, in order.
const std::vector<PromptRequest>& PromptLog();
void ClearPromptLog();

// The session ends (a logout, a service manager's stop): the dialogs showing are closed, and from now
// on no prompt shows; each takes the answer that writes nothing and holds nothing back (No, else
// Cancel, else OK).
void EndPrompts();
bool PromptsEnded();

// The default button of a message box's flags (the answer to Enter).
int DefaultMessageBoxButton(int flags);
// The answer of a message box closed without a button pressed (its close box, Escape): Cancel, also for a
// question that shows no Cancel button (Yes/No): a question left unanswered holds back what it asks
// about; OK for a box that only tells. A test closes a box by answering this.
int ClosedBoxAnswer(int flags);

// Texts are shown as given (callers translate them); the buttons' texts are the layer's own, shown in
// the user's language through the dictionary. Results: the message box's button; true when the dialog
// was confirmed, with the answer in the variable.
int PromptMessage(const QString& caption, const QString& text, int flags);
// A message that asks nothing: an information box shown beside the work, which does not hold back the
// window it is shown over, so that a click there still goes where the user aims it (a value corrected
// in a cell, said while the user moves on). It takes the keys as it shows: Return or Escape closes it,
// and the window it was shown over has the keys again. A new notice takes the place of the one still
// shown. It is logged, takes no queued answer and asks no responder.
void PromptNotice(const QString& caption, const QString& text);
// With typing, the value is what the user has begun to type (the key that opened the box): the box
// shows it with the caret after it, so the keys that follow go on with it; otherwise it is a proposal,
// shown selected, which the first key typed replaces.
bool PromptInput(const QString& caption, const QString& label, QString& value, bool typing = false);
// An input box whose text is masked as it is typed.
bool PromptPassword(const QString& caption, const QString& label, QString& value);
bool PromptOpenFile(const QString& title, const QString& filter, QString& path);
bool PromptSaveFile(const QString& title, const QString& filter, QString& path);
// A folder chosen among the existing ones; with mayBeNew, one typed that does not exist yet is taken as
// typed too (its caller creates it).
bool PromptFolder(const QString& caption, QString& folder, bool mayBeNew = false);
bool PromptColour(uint32_t& colour);

// A dialog of the caller's own run as the boxes are: modal over the window that asks, above every window
// of the program, and that window gets the keyboard back when it closes. The dialog's result.
int RunDialog(QDialog& dialog);
