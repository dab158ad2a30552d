/*
 * Builds a non-modal window with one or two text fields and a column of buttons, and passes button
 * presses to callbacks that its owner sets. It does no searching itself: a callback takes no text,
 * so its receiver reads the fields through FindText and ReplaceText. One class serves both forms,
 * and the constructor's replace flag decides whether the second field and its two buttons exist.
 */
#include "editors/uniedit/finddialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QHBoxLayout>

#include "editors/uniedit/unitexts.h"

TUniFindDialog::TUniFindDialog(QWidget* parent, bool replace) : QDialog(parent), findEdit(new QLineEdit(this)) {
  setWindowTitle(UniText(replace ? u"Remplacer" : u"Rechercher"));
  setModal(false);
  auto* fields = new QFormLayout;
  fields->addRow(UniText(u"Rechercher :"), findEdit);
  // In the find form replaceEdit stays null, which is why ReplaceText and SetReplaceText test it.
  if (replace) {
    replaceEdit = new QLineEdit(this);
    fields->addRow(UniText(u"Remplacer par :"), replaceEdit);
  }
  auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
  QPushButton* next = buttons->addButton(UniText(u"Suivant"), QDialogButtonBox::ActionRole);
  next->setDefault(true);
  connect(next, &QPushButton::clicked, this, [this] {
    // Tested at each click, so the callback may be set after construction or left out; calling an
    // empty std::function would throw.
    if (OnFind)
      OnFind();
  });
  if (replace) {
    QPushButton* one = buttons->addButton(UniText(u"Remplacer"), QDialogButtonBox::ActionRole);
    QPushButton* all = buttons->addButton(UniText(u"Remplacer tout"), QDialogButtonBox::ActionRole);
    connect(one, &QPushButton::clicked, this, [this] {
      if (OnReplace)
        OnReplace(false);
    });
    connect(all, &QPushButton::clicked, this, [this] {
      if (OnReplace)
        OnReplace(true);
    });
  }
  QPushButton* cancel = buttons->addButton(UniText(u"Annuler"), QDialogButtonBox::RejectRole);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(buttons);
}

std::u16string TUniFindDialog::FindText() const { return findEdit->text().toStdU16String(); }

void TUniFindDialog::SetFindText(const std::u16string& text) {
  findEdit->setText(QString::fromStdU16String(text));
  // With everything selected, the first typed character replaces the proposed text.
  findEdit->selectAll();
}

std::u16string TUniFindDialog::ReplaceText() const {
  return replaceEdit ? replaceEdit->text().toStdU16String() : std::u16string();
}

void TUniFindDialog::SetReplaceText(const std::u16string& text) {
  if (replaceEdit)
    replaceEdit->setText(QString::fromStdU16String(text));
}
