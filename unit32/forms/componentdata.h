#pragma once
// Stream data of run-time component classes: the bytes that follow the record of an object whose
// run-time class field names a class. Each class states its layout once, as a schema; the component's
// Load and Save and the form compiler all read and write through it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "unit32/forms/formstream.h"

enum class FieldType {
  U8,
  I16,
  I32,
  ShortString,  // fixed capacity: a length byte and `size` character bytes
  StringList,   // an int16 count, then that many short strings of their own length
  Bytes,        // `size` raw bytes
  Real48,       // a 6-byte real
};

// `initial` and `initialText` are the value a component of the class starts with, which a form source
// that leaves the field out gets.
struct FieldSpec {
  std::string_view name;
  FieldType type;
  uint16_t size = 0;
  int64_t initial = 0;
  std::string_view initialText = {};
};

struct ComponentSchema {
  std::string_view className;  // the registered name, as the registry compares it
  std::span<const FieldSpec> fields;
};

// The value of one field: integers, a text or raw bytes (as characters), a list of texts, or a real.
using FieldValue = std::variant<int64_t, std::string, std::vector<std::string>, double>;

class ComponentData {
public:
  explicit ComponentData(const ComponentSchema& schema);
  const ComponentSchema& schema() const { return *schema_; }
  const std::vector<FieldValue>& values() const { return values_; }

  // Index of the named field; -1 when the schema has none.
  int fieldIndex(std::string_view name) const;
  int64_t integer(std::string_view name) const;
  const std::string& text(std::string_view name) const;
  const std::vector<std::string>& list(std::string_view name) const;
  double real(std::string_view name) const;
  void set(std::string_view name, FieldValue value);

private:
  const FieldValue& at(std::string_view name) const;
  const ComponentSchema* schema_;
  std::vector<FieldValue> values_;
};

// The schema registered for a class name: compared without regard to case against the first
// 10 characters of the schema's class name, as the form record keeps class names. nullptr when none.
const ComponentSchema* FindComponentSchema(std::string_view runClass);

// Reads the data of one component; a string longer than its capacity is cut to it.
ComponentData ReadComponentData(FormReader& in, const ComponentSchema& schema);
// Throws FormStreamError for a value that does not fit its field.
void WriteComponentData(FormWriter& out, const ComponentData& data);
