/*
 * Holds a component's field values beside the schema that lays them out, and moves them between
 * memory and a form stream. FindComponentSchema picks the schema by class name; ReadComponentData
 * starts from its defaults and replaces them field by field, and WriteComponentData walks the
 * fields in the same order. The stream carries neither field names nor types, so a changed order
 * or size in a schema shifts everything read after it.
 */
#include "unit32/forms/componentdata.h"

#include <algorithm>

#include "unit32/forms/componentschemas.h"
#include "unit32/forms/real48.h"

namespace {

std::string Upper(std::string_view s, size_t limit) {
  std::string u(s.substr(0, std::min(s.size(), limit)));
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return u;
}

// The variant alternative chosen here fixes the kind of the field for good, because set refuses a
// value of another alternative.
FieldValue DefaultValue(const FieldSpec& f) {
  switch (f.type) {
    case FieldType::ShortString: return std::string(f.initialText);
    case FieldType::Bytes: return std::string(f.size, char(f.initial));
    case FieldType::StringList: return std::vector<std::string>();
    case FieldType::Real48: return double(f.initial);
    default: return f.initial;
  }
}

void CheckRange(const FieldSpec& f, int64_t v, int64_t lo, int64_t hi) {
  if (v < lo || v > hi)
    throw FormStreamError(std::string(f.name) + ": " + std::to_string(v) + " out of range");
}

}  // namespace

// values_ runs parallel to schema.fields, index for index. Only a pointer to the schema is kept,
// so the schema must outlive this object.
ComponentData::ComponentData(const ComponentSchema& schema) : schema_(&schema) {
  for (const auto& f : schema.fields) values_.push_back(DefaultValue(f));
}

int ComponentData::fieldIndex(std::string_view name) const {
  for (size_t i = 0; i < schema_->fields.size(); ++i)
    if (schema_->fields[i].name == name) return int(i);
  return -1;
}

const FieldValue& ComponentData::at(std::string_view name) const {
  int i = fieldIndex(name);
  if (i < 0) throw std::out_of_range(std::string(schema_->className) + " has no field " + std::string(name));
  return values_[size_t(i)];
}

int64_t ComponentData::integer(std::string_view name) const { return std::get<int64_t>(at(name)); }
const std::string& ComponentData::text(std::string_view name) const { return std::get<std::string>(at(name)); }
const std::vector<std::string>& ComponentData::list(std::string_view name) const {
  return std::get<std::vector<std::string>>(at(name));
}
double ComponentData::real(std::string_view name) const { return std::get<double>(at(name)); }

void ComponentData::set(std::string_view name, FieldValue value) {
  int i = fieldIndex(name);
  if (i < 0) throw std::out_of_range(std::string(schema_->className) + " has no field " + std::string(name));
  // Text and Bytes fields both hold a std::string, so this check can't tell them apart; lengths
  // are checked only when the data is written.
  if (value.index() != values_[size_t(i)].index())
    throw std::invalid_argument(std::string(name) + ": wrong kind of value");
  values_[size_t(i)] = std::move(value);
}

const ComponentSchema* FindComponentSchema(std::string_view runClass) {
  if (runClass.empty()) return nullptr;
  // Both names are cut to 10 characters, so "TCheckBoxGroup" and "TCHECKBOXG" match. Of schemas
  // that share their first 10 characters, the first one wins.
  std::string wanted = Upper(runClass, 10);
  for (const ComponentSchema& s : ComponentSchemas())
    if (Upper(s.className, 10) == wanted) return &s;
  return nullptr;
}

ComponentData ReadComponentData(FormReader& in, const ComponentSchema& schema) {
  ComponentData data(schema);
  for (const FieldSpec& f : schema.fields) {
    FieldValue v;
    switch (f.type) {
      case FieldType::U8: v = int64_t(in.u8()); break;
      case FieldType::I16: v = int64_t(in.i16()); break;
      case FieldType::I32: v = int64_t(in.i32()); break;
      case FieldType::ShortString: {
        uint8_t n = in.u8();
        // The full capacity is read whatever the length byte says, to reach the next field: with
        // size 20 and length 5, 21 bytes are consumed and 5 characters kept.
        std::string s = in.bytes(f.size);
        s.resize(std::min<size_t>(n, f.size));
        v = std::move(s);
        break;
      }
      case FieldType::StringList: {
        int16_t count = in.i16();
        std::vector<std::string> lines;
        // A zero or negative count leaves the list empty.
        for (int i = 0; i < count; ++i) lines.push_back(in.bytes(in.u8()));
        v = std::move(lines);
        break;
      }
      case FieldType::Bytes: v = in.bytes(f.size); break;
      case FieldType::Real48: {
        Real48Bytes bytes;
        for (uint8_t& b : bytes) b = in.u8();
        v = DecodeReal48(bytes);
        break;
      }
    }
    // set finds the first field of that name, so names must be unique within a schema.
    data.set(f.name, std::move(v));
  }
  return data;
}

// Fields before the offending one have already gone to out when a value is refused.
void WriteComponentData(FormWriter& out, const ComponentData& data) {
  const auto& fields = data.schema().fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldSpec& f = fields[i];
    const FieldValue& v = data.values()[i];
    switch (f.type) {
      case FieldType::U8:
        // The check must precede the narrowing cast, which would turn 300 into 44 without a word.
        CheckRange(f, std::get<int64_t>(v), 0, 255);
        out.u8(uint8_t(std::get<int64_t>(v)));
        break;
      case FieldType::I16:
        CheckRange(f, std::get<int64_t>(v), INT16_MIN, INT16_MAX);
        out.i16(int16_t(std::get<int64_t>(v)));
        break;
      case FieldType::I32:
        CheckRange(f, std::get<int64_t>(v), INT32_MIN, INT32_MAX);
        out.i32(int32_t(std::get<int64_t>(v)));
        break;
      case FieldType::ShortString: {
        const std::string& s = std::get<std::string>(v);
        // This also keeps the subtraction for the zero padding below from wrapping around.
        if (s.size() > f.size)
          throw FormStreamError(std::string(f.name) + " longer than " + std::to_string(f.size) + " characters");
        out.u8(uint8_t(s.size()));
        out.bytes(s);
        out.zeros(f.size - s.size());
        break;
      }
      case FieldType::StringList: {
        const auto& lines = std::get<std::vector<std::string>>(v);
        if (lines.size() > size_t(INT16_MAX)) throw FormStreamError(std::string(f.name) + ": too many lines");
        out.i16(int16_t(lines.size()));
        for (const auto& line : lines) {
          if (line.size() > 255) throw FormStreamError(std::string(f.name) + ": line longer than 255 characters");
          out.u8(uint8_t(line.size()));
          out.bytes(line);
        }
        break;
      }
      case FieldType::Bytes: {
        const std::string& b = std::get<std::string>(v);
        // No length goes into the stream for raw bytes, so the size must match exactly.
        if (b.size() != f.size)
          throw FormStreamError(std::string(f.name) + " holds " + std::to_string(f.size) + " bytes");
        out.bytes(b);
        break;
      }
      case FieldType::Real48:
        for (uint8_t b : EncodeReal48(std::get<double>(v))) out.u8(b);
        break;
    }
  }
}
