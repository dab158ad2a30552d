/*
 * Maps a record's kind to the function that builds its object. The builders here create the widget
 * on the form's client area, from where CreateObject moves it to its real parent. Those for
 * polygons, polylines and ActiveX controls also read the data that follows the record in the
 * stream. One map serves both the built-in kinds and later registrations, which replace the entry
 * of their kind.
 */
#include "unit32/engine/objectcreators.h"

#include <algorithm>
#include <map>

#include "unit32/controls/kprunocx.h"
#include "unit32/controls/tsimple.h"
#include "unit32/controls/tvcheckbox.h"
#include "unit32/controls/tvcombobox.h"
#include "unit32/controls/tvedit.h"
#include "unit32/controls/tvlistbox.h"
#include "unit32/controls/tvmemo.h"
#include "unit32/engine/hmiform.h"
#include "unit32/figures/fextension.h"
#include "unit32/figures/ftracepoint.h"
#include "unit32/forms/formfile.h"

namespace {

HmiObject* CreateShape(FormReader&, const AttributsFig& r, HmiForm* form) {
  auto* figure = new FTracePoint(form->Client());
  figure->SetKind(r.kind);
  figure->Load(r);
  return figure;
}

HmiObject* CreateExtended(FormReader&, const AttributsFig& r, HmiForm* form) {
  auto* figure = new FExtension(form->Client());
  figure->SetKind(r.kind);
  figure->Load(r);
  return figure;
}

// The figure's bounds become the points' bounding box (with 10 pixels more to the right and bottom) and
// the points are kept relative to it.
HmiObject* CreatePoly(FormReader& in, const AttributsFig& r, HmiForm* form) {
  auto* figure = static_cast<FExtension*>(CreateExtended(in, r, form));
  PolyPoints poly;
  // Read before the test for an empty list, so the stream stands at the next record in either
  // case.
  ReadPolyPoints(in, poly);
  if (poly.count == 0) return figure;
  int minX = poly.points[0][0], minY = poly.points[0][1], maxX = minX, maxY = minY;
  for (size_t i = 1; i < poly.count; ++i) {
    minX = std::min(minX, poly.points[i][0]);
    minY = std::min(minY, poly.points[i][1]);
    maxX = std::max(maxX, poly.points[i][0]);
    maxY = std::max(maxY, poly.points[i][1]);
  }
  figure->PointCount = poly.count;
  // Points (20,30), (50,40), (35,70) become (0,0), (30,10), (15,40), with bounds at (20,30), 40
  // wide and 50 high.
  for (size_t i = 0; i < poly.count; ++i) figure->Points[i] = QPoint(poly.points[i][0] - minX, poly.points[i][1] - minY);
  figure->DesignBounds = QRect(minX, minY, maxX + 10 - minX, maxY + 10 - minY);
  figure->setGeometry(figure->DesignBounds);
  if (figure->Angle) figure->RotatePoints(figure->Angle);  // the record's angle, now that the points are here
  return figure;
}

HmiObject* CreateEdit(FormReader&, const AttributsFig& r, HmiForm* form) {
  if (r.multiLine) {
    auto* memo = new TVMemo(form->Client());
    memo->Load(r);
    return memo;
  }
  auto* edit = new TVEdit(form->Client(), r.optionE);
  edit->Load(r);
  return edit;
}

template <typename Control>
HmiObject* CreateControl(FormReader&, const AttributsFig& r, HmiForm* form) {
  auto* control = new Control(form->Client());
  control->Load(r);
  return control;
}

HmiObject* CreateActiveX(FormReader& in, const AttributsFig& r, HmiForm* form) {
  ActiveXData data;
  // Comes first because the host's constructor needs the class and state read here.
  ReadActiveXData(in, data);
  auto* host = new KPRunOCX(form->Client(), data.classId, data.state);
  host->DesignBounds = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  host->setGeometry(host->DesignBounds);
  host->Align = r.align;
  return host;
}

std::map<uint8_t, ObjectCreator>& Creators() {
  // Filled at the first call, so a registration during static initialisation finds the built-in
  // kinds already entered and is not overwritten by them.
  static std::map<uint8_t, ObjectCreator> creators = [] {
    std::map<uint8_t, ObjectCreator> c;
    // An int, since a uint8_t wraps from 255 to 0 and the loop would not end.
    for (int kind = 0; kind < 256; ++kind) {
      if (IsShapeKind(uint8_t(kind))) c[uint8_t(kind)] = CreateShape;
      if (IsExtendedKind(uint8_t(kind))) c[uint8_t(kind)] = CreateExtended;
    }
    // Set after the loop, so these win over a general creator entered there for the same kind.
    c[KindPolyLine] = c[KindPolyGon] = CreatePoly;
    c[KindEdit] = CreateEdit;
    c[KindListBox] = CreateControl<TVListBox>;
    c[KindSwitch] = CreateControl<TVCheckBox>;
    c[KindCombo] = CreateControl<TVComboBox>;
    c[KindWindow] = CreateControl<TSimple>;
    c[KindActiveX] = CreateActiveX;
    return c;
  }();
  return creators;
}

}  // namespace

void RegisterObjectCreator(uint8_t kind, ObjectCreator creator) { Creators()[kind] = creator; }

ObjectCreator FindObjectCreator(uint8_t kind) {
  // Looked up with find, as operator[] would add an empty entry for an unknown kind.
  auto it = Creators().find(kind);
  return it == Creators().end() ? nullptr : it->second;
}
