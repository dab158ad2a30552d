/*
 * Keeps the class identifier and state as given and marks the object as ActiveX.
 */
#include "unit32/controls/kprunocx.h"

#include "unit32/forms/formfile.h"

KPRunOCX::KPRunOCX(QWidget* parent, std::string classId, std::string state)
    : QWidget(parent), HmiObject(this), ClassIdText(std::move(classId)), PersistentState(std::move(state)) {
  Kind = KindActiveX;
}
