// A record type of one field is a record, not an alias of its field's type: declared in a program, and
// exported by a unit whose file another unit reads. Each kind of field is stored and read back through
// every use of such a record; the values are read from the running program's storage.
#include <gtest/gtest.h>

#include "pascal/compiler/tests/compiled_run.h"

struct FieldKind {
  const char* title;
  const char* field;   // the field's declared type
  const char* access;  // what follows the field to reach a value: an index, a field, or nothing
  const char* result;  // the type of that value
  uint8_t code;        // its type code
  int32_t at;          // its offset in the record
  const char* value;   // the value stored, as source text
  const char* shown;   // the value as the harness prints it
};

void PrintTo(const FieldKind& k, std::ostream* out) { *out << k.title; }

namespace {

const FieldKind Kinds[] = {
    {"Integer", "Integer", "", "Integer", pt::Integer, 0, "200", "200"},
    {"Byte", "Byte", "", "Byte", pt::Byte, 0, "200", "200"},
    {"Word", "Word", "", "Word", pt::Word, 0, "60000", "60000"},
    {"Boolean", "Boolean", "", "Boolean", pt::Boolean, 0, "TRUE", "TRUE"},
    {"Char", "Char", "", "Char", pt::Char, 0, "'z'", "z"},
    {"Real", "Real", "", "Real", pt::Real, 0, "2.5", "2.5"},
    {"Double", "Double", "", "Double", pt::Double, 0, "2.5", "2.5"},
    {"String", "String", "", "String", pt::String, 0, "'abc'", "abc"},
    {"Array", "ARRAY[1..3] OF Integer", "[2]", "Integer", pt::Integer, 4, "200", "200"},
    {"Record", "TPair", ".Y", "Integer", pt::Integer, 4, "200", "200"},
};

std::string Expand(std::string text, const FieldKind& k) {
  using Key = std::pair<std::string, const char*>;
  for (const Key& key : {Key{"@FIELD", k.field}, {"@ACCESS", k.access}, {"@RESULT", k.result}, {"@VALUE", k.value}})
    for (size_t at; (at = text.find(key.first)) != std::string::npos;) text.replace(at, key.first.size(), key.second);
  return text;
}

// The unit exports a record of one field, a variable of it and a routine taking it by reference.
const char* const UnitSource = R"(UNIT Rec1;
INTERFACE
TYPE TPair = RECORD X : Integer; Y : Integer; END;
  T1 = RECORD A : @FIELD; END;
VAR Shared : T1;
PROCEDURE Fill(VAR R : T1);
IMPLEMENTATION
PROCEDURE Fill(VAR R : T1);
BEGIN R.A@ACCESS := @VALUE; END;
)";

// The program declares a record of one field of its own and uses the unit's: a variable, an array
// element, a field of another record, a VAR parameter, the unit's own variable.
const char* const ProgramSource = R"(PROGRAM Use1;
USES Rec1;
TYPE TOwn = RECORD F : @FIELD; END;
  TOuter = RECORD N : Integer; Inner : T1; END;
VAR V : TOwn; Arr : ARRAY[1..3] OF T1; O : TOuter; P : T1;
  RV, RA, RO, RP, RS : @RESULT;
PROCEDURE PassOn(VAR From : TOwn; VAR Into : T1);
BEGIN Into.A@ACCESS := From.F@ACCESS; END;
BEGIN
  V.F@ACCESS := @VALUE; RV := V.F@ACCESS;
  PassOn(V, Arr[2]); RA := Arr[2].A@ACCESS;
  O.Inner.A@ACCESS := @VALUE; RO := O.Inner.A@ACCESS;
  Fill(P); RP := P.A@ACCESS;
  Shared.A@ACCESS := @VALUE; RS := Shared.A@ACCESS;
END.
)";

}  // namespace

class OneFieldRecord : public CompiledRun, public testing::WithParamInterface<FieldKind> {};

TEST_P(OneFieldRecord, IsARecordInEveryUse) {
  const FieldKind& k = GetParam();
  ASSERT_NO_FATAL_FAILURE(Compile("Rec1.pas", Expand(UnitSource, k)));
  ASSERT_NO_FATAL_FAILURE(Compile("Use1.pas", Expand(ProgramSource, k)));
  TProgRun* p = Load("Use1.pas");
  ASSERT_TRUE(p);
  std::string error;
  ASSERT_TRUE(CallUnitEntry(p->CycleEntry, error)) << error;

  for (const char* name : {"RV", "RA", "RO", "RP", "RS"}) EXPECT_EQ(Text(*p, name), k.shown) << name;
  // Each record holds the value at its field's place.
  const int32_t element = vars_["ARR"].elemSize;
  using Place = std::pair<const char*, int32_t>;  // a record variable, the record's offset in it
  for (const Place& place : {Place{"V", 0}, {"ARR", element}, {"O", 4}, {"P", 0}, {"SHARED", 0}}) {
    uint8_t* record = Address(*p, place.first);
    ASSERT_TRUE(record) << place.first;
    EXPECT_EQ(Format(record + place.second + k.at, k.code), k.shown) << place.first;
  }
  EXPECT_EQ(vars_["V"].type, pt::OtherType);
  EXPECT_EQ(vars_["V"].recordType, "TOWN");
  EXPECT_EQ(vars_["ARR"].recordType, "T1");
}

INSTANTIATE_TEST_SUITE_P(Fields, OneFieldRecord, testing::ValuesIn(Kinds),
                         [](const testing::TestParamInfo<FieldKind>& info) { return std::string(info.param.title); });
