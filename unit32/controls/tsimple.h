#pragma once
// The scrolling panel of a form (kind Window): a container for other objects.
#include <QScrollArea>

#include "unit32/engine/hmiobject.h"
#include "unit32/forms/formfile.h"

class TSimple : public QScrollArea, public HmiObject {
public:
  explicit TSimple(QWidget* parent);
  QWidget* ChildArea() override { return widget(); }
  void SetBackColor(uint32_t colour) override;
  void Load(const AttributsFig& record);
  // The scrolled area covers the panel and every object inside it.
  void UpdateScrollRange();

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
