#pragma once
// The check box of a form (kind Switch), which paints its wide caption itself: only the caption's
// first line shows.
#include <QCheckBox>

#include "unit32/engine/hmiobject.h"
#include "unit32/forms/formfile.h"

class TVCheckBox : public QCheckBox, public HmiObject {
public:
  explicit TVCheckBox(QWidget* parent);
  void Load(const AttributsFig& record);

  std::u16string SourceCaption;  // the untranslated record text
  bool Changed = false;          // its state changed

protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& at) const override;
  void focusInEvent(QFocusEvent* event) override;
};
