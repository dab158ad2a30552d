// A unit declaring every kind of exported item writes a unit file whose tables read back field by
// field; a unit using it sees its interface.
#include <cstring>

#include "pascal/compiler/messages.h"
#include "pascal/compiler/tests/compile_fixture.h"
#include "unit32/project/projectfolder.h"

namespace {

// Every kind of interface item, and an implementation with bodies.
const char* UnitBSource = R"(UNIT B;
INTERFACE
CONST
  Ten = 10;
  Third = Ten DIV 3;
  Mask = $F0 OR 1;
  Half = 2.5;
  Hello = 'ab' + 'cd';
  Scaled = Half / 2;
TYPE
  TPoint = RECORD
    X : Integer;
    Caption : String;
    Tags : ARRAY[1..4] OF Byte;
  END;
  TLine = RECORD
    A : TPoint;
    Width : Word;
  END;
  TRow = ARRAY[-5..5] OF Byte;
  TCount = Word;
VAR
  Count : Integer = 5;
  Title : String = 'Pump';
  Running : Boolean = TRUE;
  Origin : TPoint;
  Row : TRow;
  Points : ARRAY[0..Ten] OF TPoint;
  Speed : Real = -2.5;
  Total : TCount;
PROCEDURE Step(a : Integer; VAR s : String; r : Real);
FUNCTION Twice(v : Integer) : Integer;
FUNCTION Beep(Freq, Duration : Integer) : Boolean; STDCALL; 'kernel32.dll' NAME 'Beep';
PROCEDURE Sleep(ms : Integer); STDCALL; 'kernel32.dll';
SOBJECT PROCEDURE Counter(Pulse : Boolean);
FUNCTION GetLevel : Real;
PROCEDURE SetLevel(v : Real);
EQUIVALENT Level = READ GetLevel; WRITE SetLevel;
VAR Tank : Counter;
IMPLEMENTATION
VAR Hidden : Byte;
PROCEDURE Step(a : Integer; VAR s : String; r : Real);
VAR b : Byte;
  w : Word;
  c : Char;
  i : Integer;
BEGIN
END;
FUNCTION Twice(v : Integer) : Integer;
BEGIN
END;
SOBJECT PROCEDURE Counter(Pulse : Boolean);
VAR Value : Integer;
  Last : Boolean;
BEGIN
END;
FUNCTION GetLevel : Real;
BEGIN
END;
PROCEDURE SetLevel(v : Real);
BEGIN
END;
)";

}  // namespace

TEST_F(CompileTest, UnitWritesEveryTable) {
  Build("B.pas", UnitBSource);
  KpuUnit b = Read("B.KPU");

  EXPECT_TRUE(b.library);
  EXPECT_EQ(b.debugInfo, 0);
  EXPECT_EQ(b.period, 10);
  EXPECT_EQ(b.initEntry, -1);  // a unit without a main block has no entries
  EXPECT_EQ(b.cycleEntry, -1);
  EXPECT_EQ(b.finalEntry, -1);
  EXPECT_TRUE(b.usedUnits.empty());

  // Types: records with array and record members, an array type, a simple alias.
  ASSERT_EQ(b.types.size(), 4u);
  const KpuType* point = Named(b.types, "TPOINT");
  ASSERT_TRUE(point);
  EXPECT_EQ(point->size, 4 + 256 + 4);
  ASSERT_EQ(point->members.size(), 3u);
  const KpuMember& tags = point->members[2];
  EXPECT_EQ(tags.type, pt::Array);
  EXPECT_EQ(tags.size, 1);  // an array member records its element size
  EXPECT_EQ(tags.elemType, pt::Byte);
  EXPECT_EQ(tags.low, 1);
  EXPECT_EQ(tags.high, 4);
  const KpuType* line = Named(b.types, "TLINE");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->size, 264 + 2);
  EXPECT_EQ(line->members[0].type, pt::OtherType);
  EXPECT_EQ(line->members[0].typeName, "TPOINT");
  EXPECT_EQ(line->members[0].elemType, pt::Unknown);
  const KpuType* row = Named(b.types, "TROW");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->size, 11);
  EXPECT_EQ(row->members[0].name, "TROW");
  const KpuType* count = Named(b.types, "TCOUNT");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->members[0].type, pt::Word);

  // Constants: folded left to right; integer constants take no storage.
  struct Const {
    const char* name;
    uint8_t type;
    const char* value;
  };
  for (const Const& c : {Const{"TEN", pt::ConstInt, "10"}, Const{"THIRD", pt::ConstInt, "3"},
                         Const{"MASK", pt::ConstInt, "241"}, Const{"HALF", pt::ConstReal, "2.5"},
                         Const{"'Hello'", pt::ConstStr, "abcd"}, Const{"SCALED", pt::ConstReal, "1.25"}}) {
    const KpuVar* v = Named(b.vars, c.name);
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(v->type, c.type) << c.name;
    EXPECT_EQ(v->initial, c.value) << c.name;
    EXPECT_TRUE(v->exported) << c.name;
  }
  EXPECT_EQ(Named(b.vars, "TEN")->size, 4);
  EXPECT_EQ(Named(b.vars, "HALF")->offset, 0);  // after three integer constants that take no room
  EXPECT_EQ(Named(b.vars, "'Hello'")->offset, 10);

  // Variables with initial values, records, arrays.
  const KpuVar* v = Named(b.vars, "COUNT");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->initial, "5");
  EXPECT_EQ(v->offset, 10 + 256 + 10);
  EXPECT_EQ(Named(b.vars, "TITLE")->initial, "Pump");
  EXPECT_EQ(Named(b.vars, "RUNNING")->initial, "TRUE");
  EXPECT_EQ(Named(b.vars, "SPEED")->initial, "-2.5");
  EXPECT_EQ(Named(b.vars, "ORIGIN")->type, pt::OtherType);
  EXPECT_EQ(Named(b.vars, "ORIGIN")->recordType, "TPOINT");
  EXPECT_EQ(Named(b.vars, "ORIGIN")->size, 264);
  const KpuVar* rowVar = Named(b.vars, "ROW");
  EXPECT_EQ(rowVar->type, pt::Array);
  EXPECT_EQ(rowVar->size, 11);
  EXPECT_EQ(rowVar->low, -5);
  const KpuVar* points = Named(b.vars, "POINTS");
  EXPECT_EQ(points->type, pt::Array);
  EXPECT_EQ(points->elemType, pt::OtherType);
  EXPECT_EQ(points->recordType, "TPOINT");
  EXPECT_EQ(points->high, 10);
  EXPECT_EQ(points->size, 11 * 264);
  EXPECT_EQ(Named(b.vars, "TOTAL")->type, pt::Word);
  const KpuVar* tank = Named(b.vars, "TANK");
  EXPECT_EQ(tank->type, pt::PointerObj);
  EXPECT_EQ(tank->objectType, "COUNTER");
  EXPECT_EQ(tank->size, 4);
  EXPECT_FALSE(Named(b.vars, "HIDDEN")->exported);
  EXPECT_FALSE(Named(b.vars, "VALUE"));  // locals and object members never reach the file
  EXPECT_FALSE(Named(b.vars, "B"));
  EXPECT_FALSE(Named(b.vars, "START_PROG"));  // built-ins neither

  // Routines: one record per routine, the implementation's entry, externals, the object type.
  EXPECT_EQ(b.routines.size(), 7u);
  const KpuRoutine* step = Named(b.routines, "STEP");
  ASSERT_TRUE(step);
  EXPECT_TRUE(step->exported);
  ASSERT_EQ(step->params.size(), 3u);
  EXPECT_EQ(step->params[1].name, "S");
  EXPECT_FALSE(step->params[1].byValue);
  EXPECT_EQ(step->params[2].type, pt::Real);
  EXPECT_EQ(Named(b.routines, "TWICE")->result, pt::Integer);
  EXPECT_EQ(Named(b.routines, "TWICE")->kind, pt::Function);
  const KpuRoutine* beep = Named(b.routines, "BEEP");
  EXPECT_TRUE(beep->external && beep->stdcall);
  EXPECT_EQ(beep->dllName, "kernel32.dll");
  EXPECT_EQ(beep->dllEntry, "Beep");
  EXPECT_EQ(beep->params.size(), 2u);
  EXPECT_EQ(Named(b.routines, "SLEEP")->dllEntry, "Sleep");  // without NAME: the routine's name
  const KpuRoutine* counter = Named(b.routines, "COUNTER");
  EXPECT_TRUE(counter->objectType);
  EXPECT_EQ(counter->objectDataSize, 5);

  // The frame of STEP: a in EAX, s's address in EDX (ECX holds 255), r on the stack; RET 12.
  const uint8_t* code = b.code.data() + step->entry;
  EXPECT_EQ(std::vector<uint8_t>(code, code + 5), (std::vector<uint8_t>{0x55, 0x8B, 0xEC, 0x81, 0xC4}));
  int32_t frame;
  std::memcpy(&frame, code + 5, 4);
  EXPECT_EQ(frame, -32);  // a 4, s 4, r 10, b 1, w 2, c 1, i 4: 26 bytes, enlarged to a multiple of 16
  EXPECT_EQ(std::vector<uint8_t>(code + 9, code + 11), (std::vector<uint8_t>{0x89, 0x95}));  // MOV [s],EDX
  EXPECT_EQ(std::vector<uint8_t>(code + 15, code + 17), (std::vector<uint8_t>{0x89, 0x85}));  // MOV [a],EAX
  EXPECT_EQ(std::vector<uint8_t>(code + 21, code + 25), (std::vector<uint8_t>{0xC9, 0xC2, 12, 0}));
  const uint8_t* twice = b.code.data() + Named(b.routines, "TWICE")->entry;
  EXPECT_EQ(twice[9], 0x89);   // MOV [v],EAX
  EXPECT_EQ(twice[15], 0x8B);  // MOV EAX,[RESULT] before LEAVE
  EXPECT_EQ(twice[21], 0xC9);
  EXPECT_EQ(b.code[size_t(Named(b.routines, "GETLEVEL")->entry) + 9], 0xDB);  // FLD tbyte RESULT

  ASSERT_EQ(b.equivalents.size(), 1u);
  EXPECT_EQ(b.equivalents[0].name, "LEVEL");
  EXPECT_EQ(b.equivalents[0].readName, "GETLEVEL");
  EXPECT_EQ(b.equivalents[0].writeName, "SETLEVEL");

  // Data size: integer constants TEN, THIRD, MASK count 4 each (12); HALF 10, 'Hello' 256, SCALED 10;
  // COUNT 4, TITLE 256, RUNNING 1, ORIGIN 264, ROW 11, POINTS 11 x 264 = 2904, SPEED 10, TOTAL 2,
  // TANK 4, HIDDEN 1 (3457); 7 routine slots of 4 (28). 12 + 276 + 3457 + 28 = 3773.
  EXPECT_EQ(b.dataSize, 3773);
}

// UNIT takes an optional name and an optional ";": the environment writes its global-variable unit
// with a bare UNIT line. Whatever the heading says, the unit is named after its file.
TEST_F(CompileTest, UnitHeadingForms) {
  for (const char* heading : {"UNIT", "UNIT;", "UNIT Other", "UNIT Other;"}) {
    for (const char* eol : {"\r\n", "\n"}) {
      std::string source;
      for (const char* line : {heading, "Interface", "VAR", " Level : Integer = 3;", "BEGIN", "END."})
        source += std::string(line) + eol;
      SCOPED_TRACE(std::string(heading) + (eol[0] == '\r' ? " CRLF" : " LF"));
      bool compiled = compiler_.CompileFile(Write("MVarglob.pas", source));
      EXPECT_TRUE(compiled) << compiler_.errorLine << ":" << compiler_.errorColumn << ": " << compiler_.errorText;
      if (!compiled) continue;
      EXPECT_EQ(compiler_.unitName, "MVARGLOB");
      EXPECT_EQ(compiler_.mainBeginLine, 5);
      ASSERT_TRUE(compiler_.WriteKpuFile()) << compiler_.writeError;
      KpuUnit u = Read("MVarglob.KPU");
      EXPECT_TRUE(u.library);
      ASSERT_EQ(u.vars.size(), 1u);
      EXPECT_EQ(u.vars[0].name, "LEVEL");
      EXPECT_TRUE(u.vars[0].exported);
      EXPECT_EQ(u.vars[0].initial, "3");
    }
  }
}

TEST_F(CompileTest, UsingUnitSeesTheInterface) {
  Build("B.pas", UnitBSource);
  ASSERT_TRUE(compiler_.CompileFile(Write("A.pas", R"(PROGRAM A;
USES B;
VAR Here : TPoint;
  Copy2 : TLine;
  Box : Counter;
  Limits : ARRAY[1..Ten] OF Integer;
BEGIN
END.
)"))) << compiler_.errorText;
  // Imported types, constants, variables, routines and equivalences are known while compiling.
  EXPECT_TRUE(compiler_.FindTypeDef("TPOINT"));
  int count = compiler_.FindVar("COUNT");
  ASSERT_GE(count, 0);
  EXPECT_TRUE(compiler_.vars[size_t(count)].builtinOrImported);
  TFunc* step = compiler_.FindFunc("STEP");
  ASSERT_TRUE(step);
  EXPECT_EQ(step->unitName, "B");
  EXPECT_TRUE(step->notOwn);
  EXPECT_EQ(step->stackBytes, 12);
  EXPECT_EQ(compiler_.FindObjectType("COUNTER")->objectDataSize, 5);
  ASSERT_TRUE(compiler_.FindEquivalent("LEVEL"));
  EXPECT_TRUE(compiler_.FindEquivalent("LEVEL")->imported);
  ASSERT_TRUE(compiler_.WriteKpuFile()) << compiler_.writeError;
  EXPECT_TRUE(compiler_.equivalents.empty());  // cleared once the unit file is written

  KpuUnit a = Read("A.KPU");
  EXPECT_FALSE(a.library);
  EXPECT_EQ(a.usedUnits, std::vector<std::string>{"B"});
  EXPECT_TRUE(a.types.empty());      // B's types stay B's
  EXPECT_TRUE(a.routines.empty());   // so do its routines
  EXPECT_TRUE(a.equivalents.empty());
  ASSERT_EQ(a.vars.size(), 4u);
  EXPECT_EQ(a.vars[0].name, "HERE");
  EXPECT_EQ(a.vars[0].offset, 0);  // imported variables take no room in this unit
  EXPECT_EQ(a.vars[0].recordType, "TPOINT");
  EXPECT_EQ(a.vars[3].size, 40);
  EXPECT_EQ(a.vars[2].objectType, "COUNTER");
  EXPECT_EQ(a.initEntry, 0);  // the instance of B's object type gets B's instance size
  int32_t size;
  std::memcpy(&size, a.code.data() + 6, 4);
  EXPECT_EQ(size, 5);
  EXPECT_GT(a.cycleEntry, 0);
  EXPECT_EQ(a.routineFixups[0].name, "GETMEM");
}

TEST_F(CompileTest, UnitUsedTwiceIsReadOnce) {
  Build("B.pas", UnitBSource);
  Build("Twice.pas", "PROGRAM Twice;\nUSES B;\nUSES b;\nBEGIN\nEND.\n");  // a second read would repeat its types
  EXPECT_EQ(Read("Twice.KPU").usedUnits, std::vector<std::string>{"B"});
}

TEST_F(CompileTest, ObjectInstancesGetInitAndFinalEntries) {
  Build("Objs.pas", R"(PROGRAM Objs;
SOBJECT PROCEDURE Edge(Input : Boolean);
VAR Last : Boolean;
  Count : Integer;
BEGIN
END;
VAR One : Edge;
  Many : ARRAY[1..2] OF Edge;
BEGIN
END.
)");
  KpuUnit u = Read("OBJS.KPU");
  ASSERT_GE(u.initEntry, 0);
  ASSERT_GE(u.cycleEntry, 0);
  ASSERT_GE(u.finalEntry, 0);
  // Init: MOV EAX,@ONE; MOV EDX,5; CALL [GETMEM] for each instance, then RET.
  const uint8_t* init = u.code.data() + u.initEntry;
  EXPECT_EQ(init[0], 0xB8);
  EXPECT_EQ(init[5], 0xBA);
  int32_t size;
  std::memcpy(&size, init + 6, 4);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(init[10], 0xFF);
  EXPECT_EQ(init[11], 0x15);
  EXPECT_EQ(init[3 * 16], 0xC3);
  // Data fix-ups: ONE, then the two elements of MANY (the repeated name is written empty).
  ASSERT_EQ(u.dataFixups.size(), 6u);
  EXPECT_EQ(u.dataFixups[0].name, "ONE");
  EXPECT_EQ(u.dataFixups[0].codeOffset, u.initEntry + 1);
  EXPECT_EQ(u.dataFixups[1].name, "MANY");
  EXPECT_EQ(u.dataFixups[2].name, "MANY");
  EXPECT_EQ(u.dataFixups[2].addend, 4);
  ASSERT_EQ(u.routineFixups.size(), 6u);
  EXPECT_EQ(u.routineFixups[0].name, "GETMEM");
  EXPECT_EQ(u.routineFixups[5].name, "FREEMEM");
  // The main block: an empty frame, and its return.
  const uint8_t* main = u.code.data() + u.cycleEntry;
  EXPECT_EQ(std::vector<uint8_t>(main, main + 17),
            (std::vector<uint8_t>{0x55, 0x8B, 0xEC, 0x81, 0xC4, 0, 0, 0, 0, 0x81, 0xC4, 0, 0, 0, 0, 0x5D, 0xC3}));
  EXPECT_EQ(u.finalEntry, u.cycleEntry + 17);
}

// The Modules folder is the environment's (the process's ModulesFolder), which a test or an installation
// may place apart from the running program; the unit's file is found whatever its letter case.
TEST_F(CompileTest, UsedUnitComesFromTheModulesFolderWhenNotBesideTheSource) {
  Build("LibM.pas", "UNIT LibM;\nINTERFACE\nVAR Shared : Integer;\nIMPLEMENTATION\n");
  const std::string saved = ModulesFolder;
  ModulesFolder = Path("Modules");
  std::filesystem::create_directories(ModulesFolder);
  std::filesystem::rename(Path("LibM.KPU"), Path("Modules/LIBM.kpu"));
  Build("User.pas", "PROGRAM User;\nUSES LibM;\nBEGIN\nEND.\n");
  ModulesFolder = saved;
  EXPECT_GE(compiler_.FindVar("SHARED"), 0);
}
