#pragma once
// A whole form description in memory: what the form compiler writes and its decompiler reads back.
// The form engine reads streams record by record instead (it creates each object as it goes).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "unit32/forms/componentdata.h"
#include "unit32/forms/formfile.h"

struct FormObject {
  AttributsFig record;
  std::optional<PolyPoints> poly;          // PolyLine and PolyGon
  std::optional<ActiveXData> activeX;      // ActiveX
  std::optional<ComponentData> component;  // see CarriesComponentData
};

struct FormDescription {
  FormHeader header;
  std::optional<ExtendedFormBlock> extended;  // version 7 and above
  std::vector<FormObject> objects;            // versions 3 to 7
};

// Versions from 3 to 7 carry object records.
bool HasObjectRecords(int version);
// An object whose run-time class field names a class carries that class's stream data; the class field
// of an ActiveX object names the ActiveX class instead.
bool CarriesComponentData(const AttributsFig& record);

// Reads a whole description; throws FormStreamError when it is cut short, when bytes follow its last
// object, or when an object names a run-time class whose stream layout is unknown.
FormDescription ParseFormDescription(std::span<const uint8_t> bytes);
// Writes the header's object count from the object list. Throws FormStreamError for values the format
// cannot hold.
std::vector<uint8_t> WriteFormDescription(const FormDescription& form);
