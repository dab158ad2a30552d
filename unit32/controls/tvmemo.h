#pragma once
// The multi-line edit field of a form (kind Edit with the multi-line byte set).
#include <QPlainTextEdit>

#include "unit32/engine/hmiobject.h"
#include "unit32/forms/formfile.h"

class TVMemo : public QPlainTextEdit, public HmiObject {
public:
  explicit TVMemo(QWidget* parent);
  void Load(const AttributsFig& record);

  int LineCount() const;                     // 0 when empty
  std::u16string Line(int index) const;      // empty out of range
  void AddLine(const std::u16string& text);

protected:
  void paintEvent(QPaintEvent* event) override;
};
