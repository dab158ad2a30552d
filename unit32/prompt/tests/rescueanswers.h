#pragma once
// The question about work rescued at a session's end (rescueoffer.h), answered by a test.
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "unit32/dictionary/traduit.h"
#include "unit32/prompt/prompt.h"

// The rescue questions take the answers in turn (Cancel once they are used up), their texts going to
// asked; every other message takes its default answer, every other prompt Cancel.
inline void AnswerRescueQuestions(std::vector<int> answers, std::vector<std::string>& asked) {
  // The question is asked with the dictionary switched off: its caption is known beforehand.
  const QString caption = QString::fromStdU16String(TranslateAlways(u"Travail d'une session terminée"));
  SetPromptResponder([answers, caption, &asked](const PromptRequest& r) mutable -> std::optional<PromptAnswer> {
    if (r.kind != PromptKind::Message) return PromptAnswer{AnswerCancel};
    if (r.caption != caption) return PromptAnswer{DefaultMessageBoxButton(r.flags)};
    asked.push_back(r.text.toStdString());
    const int answer = answers.empty() ? int(AnswerCancel) : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return PromptAnswer{answer};
  });
}
