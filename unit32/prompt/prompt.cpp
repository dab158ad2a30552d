#include "unit32/prompt/prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <deque>
#include <iostream>

#include "unit32/dictionary/traduit.h"
#include "unit32/engine/colors.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/windowgroup.h"

namespace {

PromptResponder responder;
bool ended = false;
std::deque<PromptAnswer> queued;
std::vector<PromptRequest> requestLog;

struct ButtonSet {
  std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
};

ButtonSet ButtonsOf(int flags) {
  using B = QMessageBox;
  switch (flags & 0xF) {
    case MessageBoxOkCancel: return {{{B::Ok, AnswerOk}, {B::Cancel, AnswerCancel}}};
    case MessageBoxAbortRetryIgnore: return {{{B::Abort, AnswerAbort}, {B::Retry, AnswerRetry}, {B::Ignore, AnswerIgnore}}};
    case MessageBoxYesNoCancel: return {{{B::Yes, AnswerYes}, {B::No, AnswerNo}, {B::Cancel, AnswerCancel}}};
    case MessageBoxYesNo: return {{{B::Yes, AnswerYes}, {B::No, AnswerNo}}};
    case MessageBoxRetryCancel: return {{{B::Retry, AnswerRetry}, {B::Cancel, AnswerCancel}}};
    default: return {{{B::Ok, AnswerOk}}};
  }
}

// A button's text: French as every text of the system, shown through the dictionary also while the
// caller has switched the translation off around a text it translated itself. Yes, No, Abort, Retry and
// Ignore take their first letter as their key (a plain key presses them in a message box).
QString ButtonText(int answer) {
  const struct {
    int answer;
    const char16_t* french;
    bool keyed;
  } texts[] = {{AnswerOk, FrenchText(u"OK"), false},          {AnswerCancel, FrenchText(u"Annuler"), false},
               {AnswerAbort, FrenchText(u"Abandonner"), true}, {AnswerRetry, FrenchText(u"Réessayer"), true},
               {AnswerIgnore, FrenchText(u"Ignorer"), true},   {AnswerYes, FrenchText(u"Oui"), true},
               {AnswerNo, FrenchText(u"Non"), true}};
  for (const auto& t : texts)
    if (t.answer == answer) {
      QString text = QString::fromStdU16String(TranslateAlways(t.french));
      return t.keyed ? '&' + text : text;
    }
  return {};
}

size_t DefaultIndex(int flags, size_t count) {
  size_t index = (flags & MessageBoxDefault3) ? 2 : (flags & MessageBoxDefault2) ? 1 : 0;
  return index < count ? index : 0;
}

// The toolkit's folder chooser, which refuses a folder typed that does not exist; with mayBeNew it
// takes it as typed, its button enabled for it.
class FolderDialog : public QFileDialog {
 public:
  FolderDialog(QWidget* owner, const QString& caption, const QString& folder, bool mayBeNew)
      : QFileDialog(owner, caption, folder), mayBeNew_(mayBeNew) {
    setFileMode(QFileDialog::Directory);
    setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    auto* name = findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = findChild<QDialogButtonBox*>("buttonBox");
    if (!mayBeNew || !name || !buttons) return;
    // After the dialog's own update, which greys the button for a missing folder.
    connect(name, &QLineEdit::textChanged, this, [name, buttons] {
      if (QPushButton* choose = buttons->button(QDialogButtonBox::Open))
        choose->setEnabled(!name->text().trimmed().isEmpty());
    });
  }

  void accept() override {
    const QStringList chosen = selectedFiles();
    if (mayBeNew_ && chosen.size() == 1 && !QFileInfo::exists(chosen.front())) QDialog::accept();
    else QFileDialog::accept();
  }

 private:
  bool mayBeNew_;
};

QWidget* Owner() { return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow(); }

// The window a box is shown over gets the keyboard back when the box closes, while it is still shown:
// window managers that never focus tool windows on their own would hand it to the main window. The box
// shows above every window of the program, also those kept above the main window.
class Owned {
 public:
  Owned() : owner_(Owner()) {}
  ~Owned() {
    if (owner_ && owner_->isVisible()) owner_->activateWindow();
  }
  QWidget* Window() const { return owner_; }

 private:
  QPointer<QWidget> owner_;
  BoxAboveGroup above_;
};

// A notice: a box that holds nothing back. It takes the keys as it shows, so that the Return or Escape
// that closes it is not typed into the window behind it; a click in another window goes there. Closed
// with the keys, it gives them back to the window it was shown over.
class Notice : public QMessageBox {
 public:
  explicit Notice(QWidget* owner) : QMessageBox(owner), owner_(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
  }
  void done(int result) override {
    const bool hadKeys = isActiveWindow();
    QMessageBox::done(result);
    if (hadKeys && owner_ && owner_->isVisible()) owner_->activateWindow();
  }

 private:
  QPointer<QWidget> owner_;
};

// A box that notes whether it was closed without a button pressed: its close box, or Escape, which the
// toolkit takes as a press of No where a box has neither Cancel nor a single button.
class MessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  bool ClosedUnanswered() const { return closed_; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    const bool answered = clickedButton();
    QMessageBox::closeEvent(event);
    closed_ = closed_ || (!answered && event->isAccepted());
  }
  void keyPressEvent(QKeyEvent* event) override {
    QMessageBox::keyPressEvent(event);
    closed_ = closed_ || (event->matches(QKeySequence::Cancel) && !isVisible());
  }

 private:
  bool closed_ = false;
};

// Once the session ends nobody answers: a message box takes No where it has it (nothing is written over
// the user's files, nothing holds the quit back), else its escape answer; every dialog is cancelled.
PromptAnswer SessionEndAnswer(const PromptRequest& request) {
  if (request.kind != PromptKind::Message) return PromptAnswer{AnswerCancel};
  ButtonSet set = ButtonsOf(request.flags);
  int answer = set.buttons.size() == 1 ? set.buttons[0].second : AnswerCancel;
  for (auto [standard, button] : set.buttons)
    if (button == AnswerNo) answer = AnswerNo;
  return PromptAnswer{answer};
}

// The answer a test gave, or the default one where no person can answer; nothing: show the dialog.
std::optional<PromptAnswer> Answer(const PromptRequest& request) {
  requestLog.push_back(request);
  if (ended) return SessionEndAnswer(request);
  if (!queued.empty()) {
    PromptAnswer a = queued.front();
    queued.pop_front();
    return a;
  }
  if (responder) return responder(request);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::cerr << "unanswered prompt \"" << request.caption.toStdString() << "\": " << request.text.toStdString()
              << "\n";
    PromptAnswer a;
    a.button = request.kind == PromptKind::Message ? DefaultMessageBoxButton(request.flags) : AnswerCancel;
    return a;
  }
  return std::nullopt;
}

// The box of a request: its caption, text, icon and buttons (with their answers), the default and escape
// buttons, and its width.
std::vector<std::pair<QAbstractButton*, int>> Compose(QMessageBox& box, const PromptRequest& r) {
  box.setWindowTitle(r.caption);
  box.setText(r.text);
  switch (r.flags & 0xF0) {
    case MessageBoxStop: box.setIcon(QMessageBox::Critical); break;
    case MessageBoxQuestion: box.setIcon(QMessageBox::Question); break;
    case MessageBoxExclamation: box.setIcon(QMessageBox::Warning); break;
    case MessageBoxInformation: box.setIcon(QMessageBox::Information); break;
  }
  ButtonSet set = ButtonsOf(r.flags);
  std::vector<std::pair<QAbstractButton*, int>> made;
  for (auto [standard, answer] : set.buttons) {
    QPushButton* button = box.addButton(standard);
    button->setText(ButtonText(answer));
    made.push_back({button, answer});
  }
  box.setDefaultButton(static_cast<QPushButton*>(made[DefaultIndex(r.flags, made.size())].first));
  for (auto [button, answer] : made)
    if (answer == AnswerCancel || made.size() == 1) box.setEscapeButton(button);
  // As wide as its whole caption; laid out last, as setting the icon lays the box out anew.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(CaptionWidth(r.caption), 0), grid->rowCount(), 0, 1, grid->columnCount());
  return made;
}

int ShowMessageBox(const PromptRequest& r) {
  Owned owner;
  MessageBox box(owner.Window());
  const std::vector<std::pair<QAbstractButton*, int>> made = Compose(box, r);
  box.exec();
  if (ended) return SessionEndAnswer(r).button;
  if (box.ClosedUnanswered()) return ClosedBoxAnswer(r.flags);
  for (auto [button, answer] : made)
    if (box.clickedButton() == button) return answer;
  return AnswerCancel;
}

bool PromptFile(PromptKind kind, const QString& title, const QString& filter, QString& path) {
  PromptRequest r{kind, title, {}, 0, path, filter, 0};
  std::optional<PromptAnswer> a = Answer(r);
  if (!a) {
    Owned owner;
    QString chosen = kind == PromptKind::OpenFile
                         ? QFileDialog::getOpenFileName(owner.Window(), title, path, filter, nullptr, QFileDialog::DontUseNativeDialog)
                         : QFileDialog::getSaveFileName(owner.Window(), title, path, filter, nullptr, QFileDialog::DontUseNativeDialog);
    a = PromptAnswer{chosen.isEmpty() ? AnswerCancel : AnswerOk, chosen, 0};
  }
  if (a->button != AnswerOk) return false;
  path = a->value;
  return true;
}

// The toolkit's input box selects its whole text as it shows; text the user has begun to type is
// not selected, the caret after it.
class InputBox : public QInputDialog {
 public:
  InputBox(QWidget* owner, bool typing) : QInputDialog(owner), typing_(typing) {}
  void setVisible(bool visible) override {
    QInputDialog::setVisible(visible);
    if (QLineEdit* field = findChild<QLineEdit*>(); visible && typing_ && field) field->end(false);
  }

 private:
  bool typing_;
};

bool PromptText(PromptKind kind, const QString& caption, const QString& label, QString& value, bool typing = false) {
  PromptRequest r{kind, caption, label, 0, value, {}, 0};
  std::optional<PromptAnswer> a = Answer(r);
  if (!a) {
    Owned owner;
    InputBox box(owner.Window(), typing);
    box.setWindowTitle(caption);
    box.setLabelText(label);
    box.setTextEchoMode(kind == PromptKind::Password ? QLineEdit::Password : QLineEdit::Normal);
    box.setTextValue(value);
    box.setOkButtonText(ButtonText(AnswerOk));
    box.setCancelButtonText(ButtonText(AnswerCancel));
    // As wide as its whole caption, as the message boxes: its layout, made when it is first measured,
    // takes a spacer of that width.
    box.sizeHint();
    if (QLayout* layout = box.layout()) layout->addItem(new QSpacerItem(CaptionWidth(caption), 0));
    const bool ok = box.exec() == QDialog::Accepted;
    a = PromptAnswer{ok ? AnswerOk : AnswerCancel, box.textValue(), 0};
  }
  if (a->button != AnswerOk) return false;
  value = a->value;
  return true;
}

}  // namespace

void SetPromptResponder(PromptResponder r) { responder = std::move(r); }
void QueuePromptAnswer(const PromptAnswer& answer) { queued.push_back(answer); }
const std::vector<PromptRequest>& PromptLog() { return requestLog; }

void EndPrompts() {
  ended = true;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
}
bool PromptsEnded() { return ended; }
void ClearPromptLog() { requestLog.clear(); }

int DefaultMessageBoxButton(int flags) {
  ButtonSet set = ButtonsOf(flags);
  return set.buttons[DefaultIndex(flags, set.buttons.size())].second;
}

int ClosedBoxAnswer(int flags) { return ButtonsOf(flags).buttons.size() == 1 ? AnswerOk : AnswerCancel; }

int PromptMessage(const QString& caption, const QString& text, int flags) {
  PromptRequest r{PromptKind::Message, caption, text, flags, {}, {}, 0};
  if (auto a = Answer(r)) return a->button;
  return ShowMessageBox(r);
}

void PromptNotice(const QString& caption, const QString& text) {
  const PromptRequest r{PromptKind::Notice, caption, text, MessageBoxOk | MessageBoxInformation, {}, {}, 0};
  requestLog.push_back(r);
  static QPointer<Notice> shown;
  // Shown over the window the user works in, also when the notice it replaces has the keys.
  QWidget* owner = Owner();
  if (shown && owner == shown) owner = shown->parentWidget();
  if (shown) shown->close();
  if (ended || QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  shown = new Notice(owner);
  Compose(*shown, r);
  shown->show();
  shown->activateWindow();
}

bool PromptInput(const QString& caption, const QString& label, QString& value, bool typing) {
  return PromptText(PromptKind::Input, caption, label, value, typing);
}

bool PromptPassword(const QString& caption, const QString& label, QString& value) {
  return PromptText(PromptKind::Password, caption, label, value);
}

bool PromptOpenFile(const QString& title, const QString& filter, QString& path) {
  return PromptFile(PromptKind::OpenFile, title, filter, path);
}

bool PromptSaveFile(const QString& title, const QString& filter, QString& path) {
  return PromptFile(PromptKind::SaveFile, title, filter, path);
}

bool PromptFolder(const QString& caption, QString& folder, bool mayBeNew) {
  PromptRequest r{PromptKind::Folder, caption, {}, 0, folder, {}, 0};
  std::optional<PromptAnswer> a = Answer(r);
  if (!a) {
    Owned owner;
    FolderDialog chooser(owner.Window(), caption, folder, mayBeNew);
    const QString chosen = chooser.exec() == QDialog::Accepted ? chooser.selectedFiles().value(0) : QString();
    a = PromptAnswer{chosen.isEmpty() ? AnswerCancel : AnswerOk, chosen, 0};
  }
  if (a->button != AnswerOk) return false;
  folder = a->value;
  return true;
}

bool PromptColour(uint32_t& colour) {
  PromptRequest r{PromptKind::Colour, {}, {}, 0, {}, {}, colour};
  std::optional<PromptAnswer> a = Answer(r);
  if (!a) {
    Owned owner;
    QColor chosen = QColorDialog::getColor(ToQColor(colour), owner.Window(), QString(), QColorDialog::DontUseNativeDialog);
    a = PromptAnswer{chosen.isValid() ? AnswerOk : AnswerCancel, {}, FromQColor(chosen)};
  }
  if (a->button != AnswerOk) return false;
  colour = a->colour;
  return true;
}

int RunDialog(QDialog& dialog) {
  Owned owner;
  dialog.setParent(owner.Window(), dialog.windowFlags());
  return dialog.exec();
}
