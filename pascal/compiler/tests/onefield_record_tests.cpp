// A record type of one field is a record, not an alias of its field's type: declared in a program, and
// exported by a unit whose file another unit reads. Each kind of field is stored and read back through
// every use of such a record; the values are read from the running program's storage. A record of one
// field of a simple type also stands for that type wherever a value of it is expected, and takes an
// initial value of it.
#include <gtest/gtest.h>

#include "pascal/compiler/messages.h"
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
  // Where the record of that field stands for a simple type: a String expression of the value in V,
  // and what it gives; nullptr when the field is no simple type.
  const char* text;
  const char* textShown;
};

void PrintTo(const FieldKind& k, std::ostream* out) { *out << k.title; }

namespace {

const FieldKind Kinds[] = {
    {"Integer", "Integer", "", "Integer", pt::Integer, 0, "200", "200", "INTTOSTR(V)", "200"},
    {"Byte", "Byte", "", "Byte", pt::Byte, 0, "200", "200", "INTTOSTR(Arr[2])", "200"},
    {"Word", "Word", "", "Word", pt::Word, 0, "60000", "60000", "INTTOSTR(V)", "60000"},
    {"Boolean", "Boolean", "", "Boolean", pt::Boolean, 0, "TRUE", "TRUE", "''", ""},
    {"Char", "Char", "", "Char", pt::Char, 0, "'z'", "z", "V + Arr[2]", "zz"},
    {"Real", "Real", "", "Real", pt::Real, 0, "2.5", "2.5", "FLOATTOSTR(V * 2)", "5"},
    {"Double", "Double", "", "Double", pt::Double, 0, "2.5", "2.5", "FLOATTOSTR(V)", "2.5"},
    {"String", "String", "", "String", pt::String, 0, "'abc'", "abc", "V[3] + COPY(Arr[2], 1, LENGTH(P))", "cabc"},
    {"Array", "ARRAY[1..3] OF Integer", "[2]", "Integer", pt::Integer, 4, "200", "200", nullptr, nullptr},
    {"Record", "TPair", ".Y", "Integer", pt::Integer, 4, "200", "200", nullptr, nullptr},
    // A record of one field that is itself a record of one Integer field.
    {"OneFieldRecord", "TOne", ".Z", "Integer", pt::Integer, 0, "200", "200", "INTTOSTR(V)", "200"},
};

std::string Expand(std::string text, const FieldKind& k) {
  using Key = std::pair<std::string, const char*>;
  for (const Key& key : {Key{"@FIELD", k.field}, {"@ACCESS", k.access}, {"@RESULT", k.result}, {"@VALUE", k.value},
                         {"@TEXT", k.text ? k.text : ""}})
    for (size_t at; (at = text.find(key.first)) != std::string::npos;) text.replace(at, key.first.size(), key.second);
  return text;
}

// The unit exports a record of one field, a variable of it and a routine taking it by reference.
const char* const UnitSource = R"(UNIT Rec1;
INTERFACE
TYPE TPair = RECORD X : Integer; Y : Integer; END;
  TOne = RECORD Z : Integer; END;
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

// The unit also exports a function taking and giving such a record by value: both travel as the field's
// value, as its unit file tells the program.
const char* const SimpleUnitSource = R"(UNIT Rec1;
INTERFACE
TYPE TOne = RECORD Z : Integer; END;
  T1 = RECORD A : @FIELD; END;
VAR Shared : T1;
FUNCTION Same(X : T1) : T1;
IMPLEMENTATION
FUNCTION Same(X : T1) : T1;
BEGIN RESULT := X; END;
)";

// Every place where a value of the field's type is expected: assigned to and from, one record to
// another, an array element, a VAR and a value argument of the field's type, the unit's function and
// variable, comparisons and the built-ins that format the value.
const char* const SimpleProgramSource = R"(PROGRAM Use2;
USES Rec1;
TYPE TOwn = RECORD F : @FIELD; END;
VAR V, W : TOwn; Arr : ARRAY[1..3] OF T1; P : T1;
  RV, RW, RA, RP, RS : @RESULT; RT : String; E1, E2, E3 : Boolean;
PROCEDURE Take(VAR Into : @RESULT; From : @RESULT);
BEGIN Into := From; END;
BEGIN
  V := @VALUE; RV := V;
  W := V; RW := W.F@ACCESS;
  Arr[2] := W; RA := Arr[2];
  Take(P, Arr[2]); RP := P.A@ACCESS;
  Shared := Same(P); RS := Shared;
  E1 := V = Arr[2]; E2 := Shared = @VALUE; E3 := Arr[1] = @VALUE;
  RT := @TEXT;
END.
)";

// Where the field is no simple type the record is no value: assigning one is refused as before.
const char* const WholeRecordSource = R"(PROGRAM Use2;
USES Rec1;
VAR P : T1;
BEGIN
  P := @VALUE;
END.
)";

TEST_P(OneFieldRecord, StandsForItsFieldsSimpleType) {
  const FieldKind& k = GetParam();
  if (!k.text) {
    ASSERT_NO_FATAL_FAILURE(Compile("Rec1.pas", Expand(UnitSource, k)));
    Compiler compiler;
    const std::string path = (folder_ / "Use2.pas").string();
    std::ofstream(path, std::ios::binary) << Expand(WholeRecordSource, k);
    EXPECT_FALSE(compiler.CompileFile(path));
    EXPECT_EQ(compiler.errorText, "Affectation record Non traité");
    return;
  }
  ASSERT_NO_FATAL_FAILURE(Compile("Rec1.pas", Expand(SimpleUnitSource, k)));
  ASSERT_NO_FATAL_FAILURE(Compile("Use2.pas", Expand(SimpleProgramSource, k)));
  TProgRun* p = Load("Use2.pas");
  ASSERT_TRUE(p);
  std::string error;
  ASSERT_TRUE(CallUnitEntry(p->CycleEntry, error)) << error;

  for (const char* name : {"RV", "RW", "RA", "RP", "RS"}) EXPECT_EQ(Text(*p, name), k.shown) << name;
  EXPECT_EQ(Text(*p, "E1"), "TRUE");
  EXPECT_EQ(Text(*p, "E2"), "TRUE");
  EXPECT_EQ(Text(*p, "E3"), "FALSE") << "an element never set holds no value";
  EXPECT_EQ(Text(*p, "RT"), k.textShown);
  using Place = std::pair<const char*, int32_t>;  // a record variable, the record's offset in it
  for (const Place& place : {Place{"V", 0}, {"W", 0}, {"ARR", vars_["ARR"].elemSize}, {"P", 0}, {"SHARED", 0}}) {
    uint8_t* record = Address(*p, place.first);
    ASSERT_TRUE(record) << place.first;
    EXPECT_EQ(Format(record + place.second, k.code), k.shown) << place.first;
  }
  EXPECT_EQ(vars_["V"].type, pt::OtherType) << "still a record in the unit file";
  EXPECT_EQ(vars_["SHARED"].recordType, "T1");
}

// A record variable with an initial value: the unit's, of its own type, and the program's, of its own type
// and of the unit's.
const char* const InitialUnitSource = R"(UNIT Rec1;
INTERFACE
TYPE TPair = RECORD X : Integer; Y : Integer; END;
  TOne = RECORD Z : Integer; END;
  T1 = RECORD A : @FIELD; END;
VAR Shared : T1 = @VALUE;
IMPLEMENTATION
)";

const char* const InitialProgramSource = R"(PROGRAM Use3;
USES Rec1;
TYPE TOwn = RECORD F : @FIELD; END;
VAR V : TOwn = @VALUE; P : T1 = @VALUE;
  RV, RP, RS : @RESULT;
BEGIN
  RV := V.F@ACCESS; RP := P.A@ACCESS; RS := Shared.A@ACCESS;
END.
)";

// A record that stands for a simple type starts with its initial value as that type, placed by the
// loader and read by the running program; any other record takes none: the declaration is refused at
// its "=", where the value would have been lost.
TEST_P(OneFieldRecord, TakesAnInitialValueAsItsSimpleType) {
  const FieldKind& k = GetParam();
  if (!k.text) {
    struct Refused {
      const char* file;
      const char* source;
      const char* type;
      int line, column;
    };
    for (const Refused& r : {Refused{"Rec1.pas", InitialUnitSource, "T1", 6, 17},
                             Refused{"Use3.pas", InitialProgramSource, "TOWN", 4, 14}}) {
      if (r.file == std::string("Use3.pas")) {
        ASSERT_NO_FATAL_FAILURE(Compile("Rec1.pas", Expand(UnitSource, k)));
      }
      const std::string path = (folder_ / r.file).string();
      std::ofstream(path, std::ios::binary) << Expand(r.source, k);
      Compiler compiler;
      EXPECT_FALSE(compiler.CompileFile(path)) << r.file;
      EXPECT_EQ(compiler.errorText, r.type + ErrorMessage(ExtraMessage::RecordInitialValue)) << r.file;
      EXPECT_EQ(compiler.errorLine, r.line) << r.file;
      EXPECT_EQ(compiler.errorColumn, r.column) << r.file;
    }
    return;
  }
  ASSERT_NO_FATAL_FAILURE(Compile("Rec1.pas", Expand(InitialUnitSource, k)));
  ASSERT_NO_FATAL_FAILURE(Compile("Use3.pas", Expand(InitialProgramSource, k)));
  TProgRun* p = Load("Use3.pas");
  ASSERT_TRUE(p);
  std::string error;
  ASSERT_TRUE(CallUnitEntry(p->CycleEntry, error)) << error;
  for (const char* name : {"RV", "RP", "RS"}) EXPECT_EQ(Text(*p, name), k.shown) << name;
  EXPECT_EQ(vars_["V"].type, pt::OtherType) << "still a record in the unit file";
  EXPECT_EQ(vars_["P"].recordType, "T1");
}

INSTANTIATE_TEST_SUITE_P(Fields, OneFieldRecord, testing::ValuesIn(Kinds),
                         [](const testing::TestParamInfo<FieldKind>& info) { return std::string(info.param.title); });

// An Integer and a String record of one field where only the simple types go: a FOR variable, a CASE
// selector, a bit read and written, a VAR argument of a built-in, a character of the String.
TEST_F(CompiledRun, AOneFieldRecordTakesTheSuffixesAndStatementsOfItsField) {
  ASSERT_NO_FATAL_FAILURE(Compile("Suffix.pas", R"(PROGRAM Suffix;
TYPE TCount = RECORD N : Integer; END;
  TName = RECORD S : String; END;
VAR C : TCount; Sum, Chosen : Integer; B3, B0 : Boolean; Title : TName; Ch : Char;
BEGIN
  FOR C := 1 TO 4 DO Sum := Sum + C;
  C := 200; B3 := C.3; B0 := C.0;
  C.0 := TRUE;
  SETBIT(C, 1);
  CASE C OF 203 : Chosen := 1; 200 : Chosen := 2; END;
  Title := 'xyz'; Ch := Title[2];
END.
)"));
  TProgRun* p = Load("Suffix.pas");
  ASSERT_TRUE(p);
  std::string error;
  ASSERT_TRUE(CallUnitEntry(p->CycleEntry, error)) << error;
  EXPECT_EQ(Text(*p, "SUM"), "10");
  EXPECT_EQ(Text(*p, "B3"), "TRUE");
  EXPECT_EQ(Text(*p, "B0"), "FALSE");
  EXPECT_EQ(Format(Address(*p, "C"), pt::Integer), "203");
  EXPECT_EQ(Text(*p, "CHOSEN"), "1");
  EXPECT_EQ(Text(*p, "CH"), "y");
}

// Types must still match: a record of one field takes only what its field takes.
TEST_F(CompiledRun, AOneFieldRecordTakesOnlyWhatItsFieldTakes) {
  const std::string head = "PROGRAM Wrong;\nTYPE TCount = RECORD N : Integer; END; TFlag = RECORD F : Boolean; END;\n"
                           "  TSmall = RECORD B : Byte; END;\n"
                           "VAR C : TCount; F : TFlag; S : TSmall; I : Integer;\n"
                           "PROCEDURE Q(VAR X : Integer); BEGIN END;\nBEGIN\n";
  const std::pair<const char*, const char*> cases[] = {
      {"C := 'x';", "Types Différents"},
      {"F := C;", "Types Différents"},
      {"IF C THEN I := 1;", "Expression non Booléenne"},
      {"Q(S);", "Type de Variable Invalide"},
      {"F.F := C.32;", "(C) Bit doit être entre 0 et 31"},
  };
  for (auto [body, message] : cases) {
    SCOPED_TRACE(body);
    const std::string path = (folder_ / "Wrong.pas").string();
    std::ofstream(path, std::ios::binary) << head + body + "\nEND.\n";
    Compiler compiler;
    EXPECT_FALSE(compiler.CompileFile(path));
    EXPECT_EQ(compiler.errorText, message);
  }
}
