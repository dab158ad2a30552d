#pragma once
// The figure or control class that the form engine creates for each object kind.
#include <cstdint>

class FormReader;
class HmiForm;
class HmiObject;
struct AttributsFig;

// Creates the object of a record on the form's client area, its kind set and its record applied; reads
// any data that the kind adds after the record. nullptr: nothing is created.
using ObjectCreator = HmiObject* (*)(FormReader& in, const AttributsFig& record, HmiForm* form);

void RegisterObjectCreator(uint8_t kind, ObjectCreator creator);
// The creator of a kind; nullptr for kinds that create nothing.
ObjectCreator FindObjectCreator(uint8_t kind);
