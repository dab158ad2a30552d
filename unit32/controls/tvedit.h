#pragma once
// The single-line edit field of a form (kind Edit).
#include <QLineEdit>

#include "unit32/engine/hmiobject.h"
#include "unit32/forms/formfile.h"

class TVEdit : public QLineEdit, public HmiObject {
public:
  // rightAligned: record byte 353.
  TVEdit(QWidget* parent, bool rightAligned);
  void Load(const AttributsFig& record);

  bool RightAligned = false;

protected:
  void paintEvent(QPaintEvent* event) override;
};

// Borders of edit fields, memos and list boxes from the record's flags.
void ApplyControlBorders(QWidget* control, uint16_t flags);
