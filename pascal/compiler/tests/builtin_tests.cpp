// The built-in table: registration order, the programs' variants, and what the compiler makes of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "pascal/compiler/compiler.h"
#include "pascal/sysunit/builtin_table.h"

namespace {

// Pins the table of built-in variables, helpers and routines: which names a program registers, in
// which order and with which signatures. The walking tests pass a registration function to a
// helper that joins the reported names into one text, so a missing, extra or moved entry fails the
// comparison. Other checks look single entries up by name and kind. The last two tests leave the
// table: one computes stack bytes from hand-made headings, the other compiles a minimal program
// and looks the built-ins up in the compiler's own symbol lists.
std::string Names(void (*walk)(BuiltinProgram, const BuiltinCallback&), BuiltinProgram p) {
  std::string out;
  // The blank goes in front of a name only when something precedes it, so the text has none at
  // either end and an expected list must match it to the character.
  walk(p, [&](const BuiltinEntry& e) { out += (out.empty() ? "" : " ") + std::string(e.name); });
  return out;
}

// These strings are built at start-up in the order they are defined in this file, so Compute has
// to stay above UpToIset, which copies it.
const std::string Compute = "COMPUTE2 COMPUTE3 COMPUTE4 COMPUTE5 COMPUTE6 COMPUTE7 COMPUTE8 COMPUTE9 COMPUTE10 "
                            "COMPUTE11 COMPUTE12 COMPUTE13 COMPUTE14 COMPUTE15 COMPUTE16";
const std::string UpToMove = "INTTOSTR STRTOINT FLOATTOSTR STRTOFLOAT INTTOHEX MOVE";
// The leading blank lets this group follow another with a plain +. The list is cut after MOVE
// because some programs register CALLDEBUG at exactly that point.
const std::string UpToIset =
    " SETBIT RESETBIT FIXBIT TESTBIT COPY VAL POS DELETE INSERT LENGTH GETMEM FREEMEM NOT ADDR @ CHR ORD "
    "FILLCHAR COS SIN EXP INT FRAC TRUNC DEGTORAD ABS ARCTAN LN SQR SQRT LOWORD HIWORD LO HI READPORT "
    "WRITEPORT READMEM WRITEMEM " + Compute + " DIFFUSE ISET";
const std::string Dates = " STRTODATETIME STRTOTIME DATETIMETOSTR DATETOSTR TIMETOSTR FORMATDATETIME DAYOFWEEK "
                          "ENCODEDATE ENCODETIME NOW GETKPUVALUE SETKPUVALUE GETKPUADDR";
const std::string Tasks = " GETKPUTYPE GETVARLEN KPUNLOAD KPLOAD GETDVE RUNTASK SETTASK GETTASK CALLTASK";
const std::string Files = " FILETEXTOPEN FILETEXTAPPEND FILETEXTCLOSE READLN WRITELN EOF FILEDELETE FILEEXISTS "
                          "FILERENAME FILECOPY FILECONCAT CLEARBLANK";

}  // namespace

TEST(BuiltinTable, RoutinesInRegistrationOrderPerProgram) {
  std::string full = UpToMove + UpToIset + Dates + Tasks + Files +
                     " UPCASES LOCASES EXTRACTRES GETMAINHWND PROCESSMESSAGES GetSunSet GetSunrise";
  EXPECT_EQ(Names(RegisterSystemRoutines, BuiltinProgram::Kalbench), full);
  EXPECT_EQ(Names(RegisterSystemRoutines, BuiltinProgram::Cyclor), full);
  EXPECT_EQ(Names(RegisterSystemRoutines, BuiltinProgram::Profiset),
            UpToMove + " CALLDEBUG" + UpToIset + Dates + Files);
  EXPECT_EQ(Names(RegisterSystemRoutines, BuiltinProgram::Serlink), UpToMove + UpToIset + Dates + Files + " EXTRACTRES");
  EXPECT_EQ(Names(RegisterSystemRoutines, BuiltinProgram::Tesker), UpToMove + UpToIset + Dates + Files + " EXTRACTRES");
  EXPECT_EQ(Names(RegisterSystemRoutines, BuiltinProgram::Stavio), UpToMove + " CALLDEBUG" + UpToIset);
}

TEST(BuiltinTable, VariablesAndHelpersPerProgram) {
  const std::string upToInone =
      "NTVENDORID NTBUSTYPE DEBUTESP KPUSOURCE POTENTIEL BT_100 BT_10 START_PROG END_PROG BNONE RNONE INONE";
  const std::string params = " _PARAM1 _PARAM2 _PARAM3 _PARAM4 _INDICEFunc _PARAM1Ext _PARAM2Ext _PARAM3Ext "
                             "_PARAM4Ext _PARAM1EBol _PARAM2Bol _PARAM3Bol _PARAM4Bol _CALLFUNC";
  EXPECT_EQ(Names(RegisterSystemVars, BuiltinProgram::Kalbench), upToInone + " USBCHANGE FORMMSGS" + params);
  EXPECT_EQ(Names(RegisterSystemVars, BuiltinProgram::Cyclor), upToInone + " USBCHANGE FORMMSGS");
  for (BuiltinProgram p : {BuiltinProgram::Profiset, BuiltinProgram::Serlink, BuiltinProgram::Stavio})
    EXPECT_EQ(Names(RegisterSystemVars, p), upToInone);
  const std::string helpers =
      "MOD SHL SHR ORINT ANDINT XORINT DIVZERO EXT2INT EXT2INTESI BYTE2INT WORD2INT EAX2REAL ESI2REAL INT2BYTE "
      "STOREBYTEORMAXBYTE STOREWORDORMAXWORD STOREINTORMAXINTEGER PSTRCPY PSTRCAT PSTRCMP PSTRCPYX PSTRCATX "
      "PSTRAFFECTX";
  EXPECT_EQ(Names(RegisterHelperRoutines, BuiltinProgram::Cyclor), helpers);
  EXPECT_EQ(Names(RegisterHelperRoutines, BuiltinProgram::Stavio), helpers);

  EXPECT_EQ(FindBuiltin("POTENTIEL", BuiltinKind::Variable)->initial, -1);
  EXPECT_EQ(FindBuiltin("NTBUSTYPE", BuiltinKind::Variable)->initial, 1);
  EXPECT_EQ(FindBuiltin("PSTRCPY", BuiltinKind::Helper)->type, pt::Function);
  EXPECT_EQ(FindBuiltin("DIVZERO", BuiltinKind::Helper)->result, pt::Real);
}

TEST(BuiltinTable, RoutineSignatures) {
  const BuiltinEntry* insert = FindBuiltin("INSERT", BuiltinKind::Routine);
  // An ASSERT, since params[1] below means something only if the entry really has that many
  // parameters.
  ASSERT_EQ(insert->paramCount, 3);
  EXPECT_STREQ(insert->params[1].name, "Str");
  EXPECT_FALSE(insert->params[1].byValue);
  EXPECT_EQ(insert->params[1].type, pt::String);
  const BuiltinEntry* now = FindBuiltin("NOW", BuiltinKind::Routine);
  EXPECT_EQ(now->paramCount, 0);
  EXPECT_EQ(now->params[0].type, pt::Unknown);  // the placeholder of a routine without parameters
  EXPECT_EQ(FindBuiltin("COMPUTE16", BuiltinKind::Routine)->paramCount, 16);
  EXPECT_STREQ(FindBuiltin("COMPUTE16", BuiltinKind::Routine)->params[15].name, "B15");
  EXPECT_STREQ(FindBuiltin("CALLDEBUG", BuiltinKind::Routine)->params[0].name, "Addresse");
  EXPECT_STREQ(FindBuiltin("GETDVE", BuiltinKind::Routine)->params[1].name, "Pointer ADRDVE");
  EXPECT_EQ(FindBuiltin("LENGTH", BuiltinKind::Routine)->result, pt::Byte);
}

// The calling convention's stack bytes for the conventions' own examples and some built-ins.
TEST(BuiltinTable, StackBytesOfHeadings) {
  auto bytes = [](std::vector<TParam> params, uint8_t kind = pt::Procedure, uint8_t result = pt::Unknown) {
    TFunc f;
    f.params = std::move(params);
    f.kind = kind;
    f.result = result;
    return StackParamBytes(f);
  };
  // A takes one register unit and the VAR String two (address and maximum length), which fills all
  // three registers. The Real takes no unit and is pushed whole, hence 12.
  EXPECT_EQ(bytes({{"A", true, pt::Integer}, {"S", false, pt::String}, {"R", true, pt::Real}}), 12);
  // The three Integers use up the registers, so the hidden address of the String result becomes a
  // fourth unit and costs one 4-byte cell.
  EXPECT_EQ(bytes({{"A", true, pt::Integer}, {"B", true, pt::Integer}, {"C", true, pt::Integer}}, pt::Function,
                  pt::String),
            4);
  EXPECT_EQ(bytes({{"B", true, pt::Byte}}, pt::Function, pt::Boolean), 0);
  EXPECT_EQ(bytes({{"S", false, pt::String}, {"A", true, pt::Integer}, {"B", true, pt::Integer}}), 4);  // DELETE
  // Neither Real takes a register unit; both are pushed whole, 2 x 12 = 24, and the Real result
  // adds nothing.
  EXPECT_EQ(bytes({{"L", true, pt::Real}, {"G", true, pt::Real}}, pt::Function, pt::Real), 24);      // GetSunSet
}

TEST(BuiltinTable, CompilerKnowsTheSystemUnit) {
  Compiler compiler;
  std::string path = ::testing::TempDir() + "/builtin_probe_" + std::to_string(getpid()) + ".pas";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the compiler opens it.
  std::ofstream(path) << "PROGRAM Probe;\nBEGIN\nEND.\n";
  ASSERT_TRUE(compiler.CompileFile(path)) << compiler.errorText;
  std::filesystem::remove(path);
  // Removing a file that does not exist is no error, so this holds whether or not the compilation
  // left a .REF beside the source.
  std::filesystem::remove(std::filesystem::path(path).replace_extension(".REF"));

  int v = compiler.FindVar("_PARAM1EXT");  // names are upper case in the compiler's tables
  // A negative index means the name was not found; stopping here keeps it from being cast to
  // size_t and used as a subscript below.
  ASSERT_GE(v, 0);
  EXPECT_TRUE(compiler.vars[size_t(v)].builtinOrImported);
  EXPECT_EQ(compiler.vars[size_t(v)].size, 10);
  TFunc* insert = compiler.FindFunc("INSERT");
  ASSERT_TRUE(insert);
  EXPECT_EQ(insert->unitName, "KPSYSTEM");
  EXPECT_TRUE(insert->notOwn);
  EXPECT_EQ(insert->stackBytes, 4);
  EXPECT_TRUE(compiler.FindFunc("PSTRCPY")->helper);
  // The table spells this one GetSunSet; the compiler finds it under its upper-case form.
  EXPECT_TRUE(compiler.FindFunc("GETSUNSET"));
  EXPECT_EQ(compiler.dataSize, 0);  // registration leaves the unit's data empty

  Compiler profiset(BuiltinProgram::Profiset);
  ASSERT_TRUE(profiset.shortKeywords);
  std::ofstream(path) << "PROGRAM Probe;\nVAR Double : Integer;\nBEGIN\nEND.\n";  // DOUBLE is no keyword there
  EXPECT_TRUE(profiset.CompileFile(path)) << profiset.errorText;
  EXPECT_TRUE(profiset.FindFunc("CALLDEBUG"));
  // GETTASK belongs to the Tasks group, which is absent from the list expected for Profiset above.
  EXPECT_FALSE(profiset.FindFunc("GETTASK"));
  // For this program the routines carry an empty unit name, where the compiler above gives
  // KPSYSTEM.
  EXPECT_EQ(profiset.FindFunc("INTTOSTR")->unitName, "");
  std::filesystem::remove(path);
  std::filesystem::remove(std::filesystem::path(path).replace_extension(".REF"));
}
