/*
 * Puts captions and texts through the dictionary, then hands them to the prompt layer, which shows
 * the box or answers for the user. The helpers differ only in the flags they pass to
 * ShowMessageBox. File errors go straight to PromptMessage, so their prefixes and file names are
 * not translated here.
 */
#include "unit32/prompt/messagebox.h"

#include <QGuiApplication>

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/prompt/prompt.h"

namespace {

QString Translated(const std::string& utf8) {
  return QString::fromStdU16String(Translate(platform::utf8ToWide(utf8)));
}

}  // namespace

int ShowMessageBox(const std::string& caption, const std::string& text, int flags) {
  NormalizeTopMostForms();  // no stay-on-top window may cover the box
  int button = PromptMessage(Translated(caption), Translated(text), flags);
  RestoreTopMostForms();
  return button;
}

int AskYesNoCancel(const std::string& caption, const std::string& text) {
  return ShowMessageBox(caption, text, MessageBoxYesNoCancel | MessageBoxQuestion);
}

int AskYesNo(const std::string& caption, const std::string& text) {
  // Default2 picks the second button of the Yes/No set, so Enter answers No. A box closed without
  // a button gives AnswerCancel though it shows no such button; callers should test for AnswerYes.
  return ShowMessageBox(caption, text, MessageBoxYesNo | MessageBoxQuestion | MessageBoxDefault2);
}

int ShowInformation(const std::string& caption, const std::string& text) {
  return ShowMessageBox(caption, text, MessageBoxOk | MessageBoxInformation);
}

int ShowWarning(const std::string& caption, const std::string& text) {
  return ShowMessageBox(caption, text, MessageBoxOk | MessageBoxExclamation);
}

int ShowErrorMessage(const std::string& caption, const std::string& text) {
  return ShowMessageBox(caption, text, MessageBoxOk | MessageBoxStop);
}

void ShowLoadError(const std::string& error) {
  if (!error.empty()) ShowInformation("Chargement Moteur Temps Réel", error);
}

void InstallFileErrorBox(FileErrorBoxStyle style) {
  if (style == FileErrorBoxStyle::Workbench) {
    SetFileErrorReporter([](const std::string& prefix, const std::string& fileName) {
      // The limit of 255 characters covers prefix and name together, so a long path loses its end.
      QString text = QString::fromStdString(prefix + fileName).left(255);
      PromptMessage(QString::fromStdU16String(ApplicationTitle), text, MessageBoxOk);
    });
  } else {
    SetFileErrorReporter([](const std::string& prefix, const std::string& fileName) {
      QString caption = QString::fromStdString(prefix);
      // The prefix ends in a space when a name is to follow it; as a caption it stands alone, and
      // "Error " becomes "Error". Just one space is removed.
      if (caption.endsWith(' ')) caption.chop(1);
      PromptMessage(caption, QString::fromStdString(fileName), MessageBoxOk);
    });
  }
}
