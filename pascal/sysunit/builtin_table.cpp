/*
 * Holds the constant catalogue of names built into the Pascal dialect: variables, routines and
 * compiler helpers, each row with its types, parameters and the programs that know it. Parameter
 * arrays come first, then small constexpr builders turn them into uniform rows of one table.
 * Queries hand out the whole table, look up one row by name and kind, or walk it and pass the rows
 * of one kind and program to a callback. The table is built at compile time and nothing changes it
 * afterwards, so the queries share no mutable state and need no set-up or order of calls.
 */
#include "pascal/sysunit/builtin_table.h"

#include <algorithm>

namespace {

// The masks are ORed together in a uint8_t, so at most eight programs can have a bit of their own.
constexpr uint8_t K = ProgramBit(BuiltinProgram::Kalbench);
constexpr uint8_t C = ProgramBit(BuiltinProgram::Cyclor);
constexpr uint8_t P = ProgramBit(BuiltinProgram::Profiset);
// Two programs share this mask because no row tells them apart: a row that names S reaches both. A
// row for just one of them needs the mask split first.
constexpr uint8_t S = ProgramBit(BuiltinProgram::Serlink) | ProgramBit(BuiltinProgram::Tesker);
constexpr uint8_t V = ProgramBit(BuiltinProgram::Stavio);
// A set of programs, not to be confused with pt::All, which the parameter lists use as a type.
constexpr uint8_t All = K | C | P | S | V;

// Programs of the routine rows: every copy up to ISET; the older tools stop at CLEARBLANK; Serlink and
// Tesker add EXTRACTRES; Profiset and Stavio add CALLDEBUG.
constexpr uint8_t UpToIset = All;
// Stavio is the one left out, so a row marked Tools, such as NOW, is passed over when that program
// registers its routines.
constexpr uint8_t Tools = K | C | P | S;
constexpr uint8_t Current = K | C;

// Names for the last field of a BuiltinParam. A Proc row has no result type, so a procedure such
// as VAL can hand values back only through its by-reference parameters.
constexpr bool byVal = true;
constexpr bool byRef = false;

// C++ has no zero-length arrays and Fn needs an array to bind to, so a routine without parameters
// takes this one-element filler and passes count 0, as NOW and GETMAINHWND do. Its params pointer
// is then not null: readers must go by the count.
constexpr BuiltinParam None[] = {{"", pt::Unknown, byVal}};
// Also a filler: CALLDEBUG is entered with count 0, so this element is not part of its signature.
constexpr BuiltinParam CallDebugNone[] = {{"Addresse", pt::Unknown, byVal}};

constexpr BuiltinParam IntValue[] = {{"Value", pt::Integer, byVal}};
constexpr BuiltinParam StrValue[] = {{"Value", pt::String, byVal}};
constexpr BuiltinParam RealValue[] = {{"Value", pt::Real, byVal}};
constexpr BuiltinParam BoolVariable[] = {{"Variable", pt::Boolean, byVal}};
constexpr BuiltinParam IntToHex[] = {{"Value", pt::Integer, byVal}, {"Digits", pt::Integer, byVal}};
// pt::All occurs in these lists only together with byRef: here, in Addr and in FillChar.
constexpr BuiltinParam Move[] = {
    {"Source", pt::All, byRef}, {"Destination", pt::All, byRef}, {"Count", pt::Integer, byVal}};
// The word goes by reference because SETBIT and RESETBIT return nothing and have to change it in
// place. TESTBIT has a list of its own with the word by value, since its answer is the function
// result.
constexpr BuiltinParam WordBit[] = {{"Word", pt::Integer, byRef}, {"BitNum", pt::Integer, byVal}};
constexpr BuiltinParam FixBit[] = {
    {"Word", pt::Integer, byRef}, {"BitNum", pt::Integer, byVal}, {"Value", pt::Boolean, byVal}};
constexpr BuiltinParam TestBit[] = {{"Word", pt::Integer, byVal}, {"BitNum", pt::Integer, byVal}};
constexpr BuiltinParam Copy[] = {
    {"Str", pt::String, byVal}, {"Start", pt::Integer, byVal}, {"Count", pt::Integer, byVal}};
// Target and Status are the two outputs of VAL, hence by reference.
constexpr BuiltinParam Val[] = {
    {"Str", pt::String, byVal}, {"Target", pt::Real, byRef}, {"Status", pt::Integer, byRef}};
constexpr BuiltinParam Pos[] = {{"Str", pt::String, byVal}, {"Search", pt::String, byVal}};
constexpr BuiltinParam Delete[] = {
    {"Str", pt::String, byRef}, {"Start", pt::Integer, byVal}, {"Count", pt::Integer, byVal}};
constexpr BuiltinParam Insert[] = {
    {"SubStr", pt::String, byVal}, {"Str", pt::String, byRef}, {"Position", pt::Integer, byVal}};
constexpr BuiltinParam Length[] = {{"String", pt::String, byRef}};
// FREEMEM uses this list too, so freeing takes a byte count just as allocating does.
constexpr BuiltinParam GetMem[] = {{"Variable", pt::Integer, byRef}, {"ByteCount", pt::Integer, byVal}};
constexpr BuiltinParam Addr[] = {{"Variable", pt::All, byRef}};
// Single characters travel as strings in these signatures: ORD takes a String, and CHR returns
// one.
constexpr BuiltinParam Ord[] = {{"Test", pt::String, byVal}};
constexpr BuiltinParam FillChar[] = {
    {"Variable", pt::All, byRef}, {"Count", pt::Integer, byVal}, {"Value", pt::Byte, byVal}};
constexpr BuiltinParam ReadPort[] = {{"Adresse", pt::Integer, byVal}};
constexpr BuiltinParam WritePort[] = {{"Adresse", pt::Integer, byVal}, {"Value", pt::Integer, byVal}};
constexpr BuiltinParam ReadMem[] = {{"Segment", pt::Integer, byVal}, {"Offset", pt::Integer, byVal}};
constexpr BuiltinParam WriteMem[] = {
    {"Segment", pt::Integer, byVal}, {"Offset", pt::Integer, byVal}, {"Value", pt::Integer, byVal}};
// One list serves COMPUTE2 to COMPUTE16: each row passes its own count and so uses the first
// parameters only. COMPUTE3 has B0 to B2, COMPUTE16 all sixteen. A change near the front therefore
// alters every routine that reaches that far.
constexpr BuiltinParam Compute[] = {
    {"B0", pt::Boolean, byVal},  {"B1", pt::Boolean, byVal},  {"B2", pt::Boolean, byVal},
    {"B3", pt::Boolean, byVal},  {"B4", pt::Boolean, byVal},  {"B5", pt::Boolean, byVal},
    {"B6", pt::Boolean, byVal},  {"B7", pt::Boolean, byVal},  {"B8", pt::Boolean, byVal},
    {"B9", pt::Boolean, byVal},  {"B10", pt::Boolean, byVal}, {"B11", pt::Boolean, byVal},
    {"B12", pt::Boolean, byVal}, {"B13", pt::Boolean, byVal}, {"B14", pt::Boolean, byVal},
    {"B15", pt::Boolean, byVal}};
constexpr BuiltinParam StrString[] = {{"String", pt::String, byVal}};
// This list and the next two differ in the parameter's name alone; dates and times are all passed
// as Real.
constexpr BuiltinParam DateTime[] = {{"Date+Time", pt::Real, byVal}};
constexpr BuiltinParam Date[] = {{"Date", pt::Real, byVal}};
constexpr BuiltinParam Time[] = {{"Time", pt::Real, byVal}};
constexpr BuiltinParam FormatDateTime[] = {{"Format", pt::String, byVal}, {"DateTime", pt::Real, byVal}};
constexpr BuiltinParam EncodeDate[] = {
    {"Year", pt::Word, byVal}, {"Month", pt::Word, byVal}, {"Day", pt::Word, byVal}};
constexpr BuiltinParam EncodeTime[] = {
    {"Hour", pt::Word, byVal}, {"Min", pt::Word, byVal}, {"Sec", pt::Word, byVal}, {"msec", pt::Word, byVal}};
constexpr BuiltinParam VarName[] = {{"Var Name", pt::String, byVal}};
constexpr BuiltinParam SetKpuValue[] = {{"Var Name", pt::String, byVal}, {"Value", pt::String, byVal}};
constexpr BuiltinParam GetVarLen[] = {{"AddrRequested", pt::Integer, byRef},
                                      {"RetAddrStartVar", pt::Integer, byRef},
                                      {"RetVarType", pt::Integer, byRef}};
constexpr BuiltinParam KpuName[] = {{"KPU Name", pt::String, byVal}};
constexpr BuiltinParam GetDve[] = {{"DVE Name", pt::String, byVal}, {"Pointer ADRDVE", pt::Integer, byRef}};
constexpr BuiltinParam RunTask[] = {{"Task Name", pt::String, byVal}, {"Run", pt::Boolean, byVal}};
constexpr BuiltinParam SetTask[] = {{"Task Name", pt::String, byVal}, {"ms", pt::Integer, byVal}};
constexpr BuiltinParam TaskName[] = {{"Task Name", pt::String, byVal}};
// The handle is by reference so that opening can store it in the caller's variable. FILETEXTOPEN
// and FILETEXTAPPEND share the list.
constexpr BuiltinParam FileOpen[] = {{"Handle", pt::Integer, byRef}, {"File Name", pt::String, byVal}};
constexpr BuiltinParam Handle[] = {{"Handle", pt::Integer, byRef}};
// READLN fills the caller's string, so it goes by reference; WRITELN only needs the text and takes
// it by value.
constexpr BuiltinParam ReadLn[] = {{"Handle", pt::Integer, byRef}, {"String", pt::String, byRef}};
constexpr BuiltinParam WriteLn[] = {{"Handle", pt::Integer, byRef}, {"String", pt::String, byVal}};
constexpr BuiltinParam FileName[] = {{"File Name", pt::String, byVal}};
constexpr BuiltinParam FileRename[] = {{"Old Name", pt::String, byVal}, {"New Name", pt::String, byVal}};
constexpr BuiltinParam FileCopy[] = {{"Source", pt::String, byVal}, {"Destination", pt::String, byVal}};
constexpr BuiltinParam ExtractRes[] = {
    {"Resource Name", pt::String, byVal}, {"Destination FileName", pt::String, byVal}};
constexpr BuiltinParam ProcessMessages[] = {{"How Many Messages", pt::Integer, byVal}};
constexpr BuiltinParam LatLong[] = {{"Latitude", pt::Real, byVal}, {"Longitude", pt::Real, byVal}};

// Builds a variable row. The result type, count and parameters mean nothing for a variable and are
// set to Unknown, 0 and null. The initial value is 0 unless given, as for NTBUSTYPE (1) and
// POTENTIEL (-1).
constexpr BuiltinEntry Var(const char* name, uint8_t type, uint8_t programs, int32_t initial = 0) {
  // The fields are filled by position here and in the three builders below, so a change to their
  // order in BuiltinEntry must be followed in all four.
  return {name, BuiltinKind::Variable, type, pt::Unknown, 0, nullptr, programs, initial};
}

// Builds a function row. N is deduced from the array, so the count follows the list by itself:
// COPY with its three parameters gets 3. An explicit count is for rows that use fewer, and must
// not exceed N, because the row keeps only a pointer and the count. That pointer stays valid as
// the arrays have static storage.
template <size_t N>
constexpr BuiltinEntry Fn(const char* name, const BuiltinParam (&params)[N], uint8_t result, uint8_t programs,
                          uint8_t count = N) {
  return {name, BuiltinKind::Routine, pt::Function, result, count, params, programs, 0};
}

// As Fn, but marked pt::Procedure and with Unknown as its result type.
template <size_t N>
constexpr BuiltinEntry Proc(const char* name, const BuiltinParam (&params)[N], uint8_t programs,
                            uint8_t count = N) {
  return {name, BuiltinKind::Routine, pt::Procedure, pt::Unknown, count, params, programs, 0};
}

// Here kind is the Pascal type stored in the row's type field, not its BuiltinKind. Unlike a Proc
// row, a helper marked pt::Procedure still carries a result type: MOD has Integer. No parameters
// are recorded, and each helper belongs to all programs.
constexpr BuiltinEntry Helper(const char* name, uint8_t kind, uint8_t result) {
  return {name, BuiltinKind::Helper, kind, result, 0, nullptr, All, 0};
}

// Row order is the order in which callbacks see the entries. A name should occur once per kind,
// because a lookup stops at the first match. Spelling counts too: names are compared exactly, and
// a few rows, such as GetSunSet, are not in capitals.
constexpr BuiltinEntry Table[] = {
    // Variables.
    Var("NTVENDORID", pt::Integer, All),
    Var("NTBUSTYPE", pt::Integer, All, 1),
    Var("DEBUTESP", pt::Integer, All),
    Var("KPUSOURCE", pt::String, All),
    Var("POTENTIEL", pt::Integer, All, -1),
    Var("BT_100", pt::Integer, All),
    Var("BT_10", pt::Integer, All),
    Var("START_PROG", pt::Boolean, All),
    Var("END_PROG", pt::Boolean, All),
    Var("BNONE", pt::Boolean, All),
    Var("RNONE", pt::Real, All),
    Var("INONE", pt::Integer, All),
    Var("USBCHANGE", pt::Integer, Current),
    Var("FORMMSGS", pt::Integer, Current),
    Var("_PARAM1", pt::Integer, K),
    Var("_PARAM2", pt::Integer, K),
    Var("_PARAM3", pt::Integer, K),
    Var("_PARAM4", pt::Integer, K),
    Var("_INDICEFunc", pt::Integer, K),
    Var("_PARAM1Ext", pt::Real, K),
    Var("_PARAM2Ext", pt::Real, K),
    Var("_PARAM3Ext", pt::Real, K),
    Var("_PARAM4Ext", pt::Real, K),
    Var("_PARAM1EBol", pt::Boolean, K),
    Var("_PARAM2Bol", pt::Boolean, K),
    Var("_PARAM3Bol", pt::Boolean, K),
    Var("_PARAM4Bol", pt::Boolean, K),
    Var("_CALLFUNC", pt::Integer, K),

    // Routines.
    Fn("INTTOSTR", IntValue, pt::String, UpToIset),
    Fn("STRTOINT", StrValue, pt::Integer, UpToIset),
    Fn("FLOATTOSTR", RealValue, pt::String, UpToIset),
    Fn("STRTOFLOAT", StrValue, pt::Real, UpToIset),
    Fn("INTTOHEX", IntToHex, pt::String, UpToIset),
    Proc("MOVE", Move, UpToIset),
    Proc("CALLDEBUG", CallDebugNone, P | V, 0),
    Proc("SETBIT", WordBit, UpToIset),
    Proc("RESETBIT", WordBit, UpToIset),
    Proc("FIXBIT", FixBit, UpToIset),
    Fn("TESTBIT", TestBit, pt::Boolean, UpToIset),
    Fn("COPY", Copy, pt::String, UpToIset),
    Proc("VAL", Val, UpToIset),
    Fn("POS", Pos, pt::Integer, UpToIset),
    Proc("DELETE", Delete, UpToIset),
    Proc("INSERT", Insert, UpToIset),
    Fn("LENGTH", Length, pt::Byte, UpToIset),
    Proc("GETMEM", GetMem, UpToIset),
    Proc("FREEMEM", GetMem, UpToIset),
    Fn("NOT", BoolVariable, pt::Boolean, UpToIset),
    Fn("ADDR", Addr, pt::Integer, UpToIset),
    Fn("@", Addr, pt::Integer, UpToIset),
    Fn("CHR", IntValue, pt::String, UpToIset),
    Fn("ORD", Ord, pt::Byte, UpToIset),
    Proc("FILLCHAR", FillChar, UpToIset),
    Fn("COS", RealValue, pt::Real, UpToIset),
    Fn("SIN", RealValue, pt::Real, UpToIset),
    Fn("EXP", RealValue, pt::Real, UpToIset),
    Fn("INT", RealValue, pt::Real, UpToIset),
    Fn("FRAC", RealValue, pt::Real, UpToIset),
    Fn("TRUNC", RealValue, pt::Integer, UpToIset),
    Fn("DEGTORAD", RealValue, pt::Real, UpToIset),
    Fn("ABS", RealValue, pt::Real, UpToIset),
    Fn("ARCTAN", RealValue, pt::Real, UpToIset),
    Fn("LN", RealValue, pt::Real, UpToIset),
    Fn("SQR", RealValue, pt::Real, UpToIset),
    Fn("SQRT", RealValue, pt::Real, UpToIset),
    Fn("LOWORD", IntValue, pt::Integer, UpToIset),
    Fn("HIWORD", IntValue, pt::Integer, UpToIset),
    Fn("LO", IntValue, pt::Integer, UpToIset),
    Fn("HI", IntValue, pt::Integer, UpToIset),
    Fn("READPORT", ReadPort, pt::Integer, UpToIset),
    Proc("WRITEPORT", WritePort, UpToIset),
    Fn("READMEM", ReadMem, pt::Integer, UpToIset),
    Proc("WRITEMEM", WriteMem, UpToIset),
    Proc("COMPUTE2", Compute, UpToIset, 2),
    Proc("COMPUTE3", Compute, UpToIset, 3),
    Proc("COMPUTE4", Compute, UpToIset, 4),
    Proc("COMPUTE5", Compute, UpToIset, 5),
    Proc("COMPUTE6", Compute, UpToIset, 6),
    Proc("COMPUTE7", Compute, UpToIset, 7),
    Proc("COMPUTE8", Compute, UpToIset, 8),
    Proc("COMPUTE9", Compute, UpToIset, 9),
    Proc("COMPUTE10", Compute, UpToIset, 10),
    Proc("COMPUTE11", Compute, UpToIset, 11),
    Proc("COMPUTE12", Compute, UpToIset, 12),
    Proc("COMPUTE13", Compute, UpToIset, 13),
    Proc("COMPUTE14", Compute, UpToIset, 14),
    Proc("COMPUTE15", Compute, UpToIset, 15),
    Proc("COMPUTE16", Compute, UpToIset, 16),
    Proc("DIFFUSE", IntValue, UpToIset),
    Fn("ISET", IntValue, pt::Boolean, UpToIset),
    Fn("STRTODATETIME", StrString, pt::Real, Tools),
    Fn("STRTOTIME", StrString, pt::Real, Tools),
    Fn("DATETIMETOSTR", DateTime, pt::String, Tools),
    Fn("DATETOSTR", Date, pt::String, Tools),
    Fn("TIMETOSTR", Time, pt::String, Tools),
    Fn("FORMATDATETIME", FormatDateTime, pt::String, Tools),
    Fn("DAYOFWEEK", Date, pt::Integer, Tools),
    Fn("ENCODEDATE", EncodeDate, pt::Real, Tools),
    Fn("ENCODETIME", EncodeTime, pt::Real, Tools),
    Fn("NOW", None, pt::Real, Tools, 0),
    Fn("GETKPUVALUE", VarName, pt::String, Tools),
    Proc("SETKPUVALUE", SetKpuValue, Tools),
    Fn("GETKPUADDR", VarName, pt::Integer, Tools),
    Fn("GETKPUTYPE", VarName, pt::Integer, Current),
    Fn("GETVARLEN", GetVarLen, pt::Integer, Current),
    Fn("KPUNLOAD", KpuName, pt::Integer, Current),
    Proc("KPLOAD", KpuName, Current),
    Fn("GETDVE", GetDve, pt::Boolean, Current),
    Proc("RUNTASK", RunTask, Current),
    Proc("SETTASK", SetTask, Current),
    Fn("GETTASK", TaskName, pt::Integer, Current),
    Proc("CALLTASK", TaskName, Current),
    Proc("FILETEXTOPEN", FileOpen, Tools),
    Proc("FILETEXTAPPEND", FileOpen, Tools),
    Proc("FILETEXTCLOSE", Handle, Tools),
    Proc("READLN", ReadLn, Tools),
    Proc("WRITELN", WriteLn, Tools),
    Fn("EOF", Handle, pt::Boolean, Tools),
    Fn("FILEDELETE", FileName, pt::Boolean, Tools),
    Fn("FILEEXISTS", FileName, pt::Boolean, Tools),
    Fn("FILERENAME", FileRename, pt::Boolean, Tools),
    Fn("FILECOPY", FileCopy, pt::Boolean, Tools),
    Fn("FILECONCAT", FileCopy, pt::Boolean, Tools),
    Fn("CLEARBLANK", StrString, pt::String, Tools),
    Fn("UPCASES", StrString, pt::String, Current),
    Fn("LOCASES", StrString, pt::String, Current),
    Fn("EXTRACTRES", ExtractRes, pt::Boolean, Current | S),
    Fn("GETMAINHWND", None, pt::Integer, Current, 0),
    Proc("PROCESSMESSAGES", ProcessMessages, Current),
    Fn("GetSunSet", LatLong, pt::Real, Current),
    Fn("GetSunrise", LatLong, pt::Real, Current),

    // Compiler helpers (their register contracts are their own, not the routine convention).
    Helper("MOD", pt::Procedure, pt::Integer),
    Helper("SHL", pt::Procedure, pt::Integer),
    Helper("SHR", pt::Procedure, pt::Integer),
    Helper("ORINT", pt::Procedure, pt::Integer),
    Helper("ANDINT", pt::Procedure, pt::Integer),
    Helper("XORINT", pt::Procedure, pt::Integer),
    Helper("DIVZERO", pt::Procedure, pt::Real),
    Helper("EXT2INT", pt::Procedure, pt::Integer),
    Helper("EXT2INTESI", pt::Procedure, pt::Integer),
    Helper("BYTE2INT", pt::Procedure, pt::Integer),
    Helper("WORD2INT", pt::Procedure, pt::Integer),
    Helper("EAX2REAL", pt::Procedure, pt::Integer),
    Helper("ESI2REAL", pt::Procedure, pt::Integer),
    Helper("INT2BYTE", pt::Procedure, pt::Byte),
    Helper("STOREBYTEORMAXBYTE", pt::Procedure, pt::Byte),
    Helper("STOREWORDORMAXWORD", pt::Procedure, pt::Word),
    Helper("STOREINTORMAXINTEGER", pt::Procedure, pt::Integer),
    Helper("PSTRCPY", pt::Function, pt::String),
    Helper("PSTRCAT", pt::Procedure, pt::String),
    Helper("PSTRCMP", pt::Procedure, pt::String),
    Helper("PSTRCPYX", pt::Procedure, pt::String),
    Helper("PSTRCATX", pt::Procedure, pt::String),
    Helper("PSTRAFFECTX", pt::Procedure, pt::String),
};

// Calls back, in table order, for each row that has the kind and is registered in the program. For
// Stavio and routines, CALLDEBUG is passed on, while UPCASES, marked Current, is skipped.
void Walk(BuiltinKind kind, BuiltinProgram program, const BuiltinCallback& callback) {
  for (const BuiltinEntry& e : Table)
    if (e.kind == kind && e.RegisteredIn(program)) callback(e);
}

}  // namespace

// The whole table, with all kinds mixed and no program filter; the caller has to check both.
std::span<const BuiltinEntry> BuiltinEntries() { return Table; }

// Finds a row whatever programs it belongs to, so a caller that cares must check the mask itself.
// The kind must match as well: MOD is found as a Helper but not as a Routine.
const BuiltinEntry* FindBuiltin(std::string_view name, BuiltinKind kind) {
  auto it = std::find_if(std::begin(Table), std::end(Table),
                         [&](const BuiltinEntry& e) { return e.kind == kind && name == e.name; });
  // The pointer leads into the static table: it stays valid for the whole run and is not the
  // caller's to free. Null means no such row.
  return it == std::end(Table) ? nullptr : &*it;
}

// Initial values are not applied here; they only travel in the row for the callback to use.
// Kalbench gets every variable row, Stavio just those marked All.
void RegisterSystemVars(BuiltinProgram program, const BuiltinCallback& callback) {
  Walk(BuiltinKind::Variable, program, callback);
}

// Helpers are not included, as they are a kind of their own. Kalbench gets every routine row
// except CALLDEBUG.
void RegisterSystemRoutines(BuiltinProgram program, const BuiltinCallback& callback) {
  Walk(BuiltinKind::Routine, program, callback);
}

// The program makes no difference at present, since Helper marks each row with All.
void RegisterHelperRoutines(BuiltinProgram program, const BuiltinCallback& callback) {
  Walk(BuiltinKind::Helper, program, callback);
}
