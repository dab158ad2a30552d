#pragma once
// The host of an ActiveX control named in a form. There is no ActiveX on this platform: the host keeps
// the class identifier and the persistent state, takes its place on the form, and shows nothing; the
// programs replace the controls they need (the help window's page view) by Qt widgets.
#include <QWidget>
#include <string>

#include "unit32/engine/hmiobject.h"

class KPRunOCX : public QWidget, public HmiObject {
public:
  KPRunOCX(QWidget* parent, std::string classId, std::string state);
  const std::string ClassIdText;
  const std::string PersistentState;
};
