/*
 * Turns the name of a built-in routine or helper into the address that compiled unit code calls.
 * On i386 the names sit in one constant array, each beside its entry point, and a lookup walks the
 * array from the top until both length and letters match. On other architectures the declarations
 * and the array are left out and each lookup answers null. Nothing here changes at run time, so
 * lookups need no set-up and may come in any order. A new routine needs both a declaration and a
 * row: without the row the program still links, and the gap shows only as a null answer.
 */
#include "pascal/sysunit/nativetable.h"

#include <strings.h>

#include <string>

#if defined(__i386__)

extern "C" {
// The signature void() serves only to take an address. The routines behind these symbols do take
// arguments and return results (sys_INTTOSTR takes a number and a result string), so C++ code must
// not call them through this type. C linkage keeps the symbol names unmangled, so each must be
// spelled exactly as where it is defined, upper and lower case included.
void thunk_INTTOSTR();
void thunk_STRTOINT();
void thunk_FLOATTOSTR();
void thunk_STRTOFLOAT();
void thunk_INTTOHEX();
void thunk_COPY();
void thunk_VAL();
void thunk_POS();
void thunk_DELETE();
void thunk_INSERT();
void thunk_LENGTH();
void thunk_CHR();
void thunk_ORD();
void thunk_CLEARBLANK();
void thunk_UPCASES();
void thunk_LOCASES();
void thunk_MOVE();
void thunk_CALLDEBUG();
void thunk_SETBIT();
void thunk_RESETBIT();
void thunk_FIXBIT();
void thunk_TESTBIT();
void thunk_GETMEM();
void thunk_FREEMEM();
void thunk_NOT();
// One entry point serves two rows of the array, "ADDR" and "@".
void thunk_ADDR();
void thunk_FILLCHAR();
void thunk_LOWORD();
void thunk_HIWORD();
void thunk_LO();
void thunk_HI();
void thunk_COS();
void thunk_SIN();
void thunk_EXP();
void thunk_INT();
void thunk_FRAC();
void thunk_TRUNC();
void thunk_DEGTORAD();
void thunk_ABS();
void thunk_ARCTAN();
void thunk_LN();
void thunk_SQR();
void thunk_SQRT();
void thunk_READPORT();
void thunk_WRITEPORT();
void thunk_READMEM();
void thunk_WRITEMEM();
// There is one entry point for each argument count from 2 to 16, because each sys_COMPUTE routine
// has a fixed parameter list. Another count needs its own routine, declaration and row.
void thunk_COMPUTE2();
void thunk_COMPUTE3();
void thunk_COMPUTE4();
void thunk_COMPUTE5();
void thunk_COMPUTE6();
void thunk_COMPUTE7();
void thunk_COMPUTE8();
void thunk_COMPUTE9();
void thunk_COMPUTE10();
void thunk_COMPUTE11();
void thunk_COMPUTE12();
void thunk_COMPUTE13();
void thunk_COMPUTE14();
void thunk_COMPUTE15();
void thunk_COMPUTE16();
void thunk_DIFFUSE();
void thunk_ISET();
void thunk_STRTODATETIME();
void thunk_STRTOTIME();
void thunk_DATETIMETOSTR();
void thunk_DATETOSTR();
void thunk_TIMETOSTR();
void thunk_FORMATDATETIME();
void thunk_DAYOFWEEK();
void thunk_ENCODEDATE();
void thunk_ENCODETIME();
void thunk_NOW();
// Most of the routines from here to CALLTASK depend on hooks or request buffers that the program
// installs. A lookup succeeds without them; their absence shows only at the call, where
// GETKPUTYPE, for example, answers 18.
void thunk_GETKPUVALUE();
void thunk_SETKPUVALUE();
void thunk_GETKPUADDR();
void thunk_GETKPUTYPE();
void thunk_GETVARLEN();
void thunk_KPUNLOAD();
void thunk_KPLOAD();
void thunk_GETDVE();
void thunk_RUNTASK();
void thunk_SETTASK();
void thunk_GETTASK();
void thunk_CALLTASK();
void thunk_FILETEXTOPEN();
void thunk_FILETEXTAPPEND();
void thunk_FILETEXTCLOSE();
void thunk_READLN();
void thunk_WRITELN();
void thunk_EOF();
void thunk_FILEDELETE();
void thunk_FILEEXISTS();
void thunk_FILERENAME();
void thunk_FILECOPY();
void thunk_FILECONCAT();
void thunk_EXTRACTRES();
void thunk_GETMAINHWND();
void thunk_PROCESSMESSAGES();
// The mixed case matters to the linker only; a lookup finds GETSUNSET as well.
void thunk_GetSunSet();
void thunk_GetSunrise();
// Helpers are entered directly, with no thunk between, and are listed without the prefix: "MOD"
// leads to helper_MOD. As with the thunks, void() says nothing about the operands they expect.
void helper_MOD();
void helper_SHL();
void helper_SHR();
void helper_ORINT();
void helper_ANDINT();
void helper_XORINT();
void helper_DIVZERO();
void helper_EXT2INT();
void helper_INT2BYTE();
void helper_EXT2INTESI();
void helper_BYTE2INT();
void helper_WORD2INT();
void helper_EAX2REAL();
void helper_ESI2REAL();
void helper_STOREBYTEORMAXBYTE();
void helper_STOREWORDORMAXWORD();
void helper_STOREINTORMAXINTEGER();
void helper_PSTRCPY();
void helper_PSTRCAT();
void helper_PSTRCMP();
// The names ending in X are separate entry points, and the length test in the lookup keeps PSTRCPY
// from being taken for PSTRCPYX.
void helper_PSTRCPYX();
void helper_PSTRCATX();
void helper_PSTRAFFECTX();
}

namespace {

// One row of the lookup array; it owns nothing, as both members point to data that lives as long
// as the program.
struct Native {
  // Must be a zero-terminated text and not null, because the lookup measures its length on each
  // comparison.
  const char* name;
  // A single pointer type lets routines with different parameters share one array.
  void (*code)();
};

// The order of rows doesn't affect the answer as long as no two names are equal regardless of
// case; with a duplicate, the first row would win and the later one would never be reached.
const Native natives[] = {
    {"INTTOSTR", thunk_INTTOSTR},
    {"STRTOINT", thunk_STRTOINT},
    {"FLOATTOSTR", thunk_FLOATTOSTR},
    {"STRTOFLOAT", thunk_STRTOFLOAT},
    {"INTTOHEX", thunk_INTTOHEX},
    {"COPY", thunk_COPY},
    {"VAL", thunk_VAL},
    {"POS", thunk_POS},
    {"DELETE", thunk_DELETE},
    {"INSERT", thunk_INSERT},
    {"LENGTH", thunk_LENGTH},
    {"CHR", thunk_CHR},
    {"ORD", thunk_ORD},
    {"CLEARBLANK", thunk_CLEARBLANK},
    {"UPCASES", thunk_UPCASES},
    {"LOCASES", thunk_LOCASES},
    {"MOVE", thunk_MOVE},
    {"CALLDEBUG", thunk_CALLDEBUG},
    {"SETBIT", thunk_SETBIT},
    {"RESETBIT", thunk_RESETBIT},
    {"FIXBIT", thunk_FIXBIT},
    {"TESTBIT", thunk_TESTBIT},
    {"GETMEM", thunk_GETMEM},
    {"FREEMEM", thunk_FREEMEM},
    {"NOT", thunk_NOT},
    {"ADDR", thunk_ADDR},
    {"@", thunk_ADDR},
    {"FILLCHAR", thunk_FILLCHAR},
    {"LOWORD", thunk_LOWORD},
    {"HIWORD", thunk_HIWORD},
    {"LO", thunk_LO},
    {"HI", thunk_HI},
    {"COS", thunk_COS},
    {"SIN", thunk_SIN},
    {"EXP", thunk_EXP},
    {"INT", thunk_INT},
    {"FRAC", thunk_FRAC},
    {"TRUNC", thunk_TRUNC},
    {"DEGTORAD", thunk_DEGTORAD},
    {"ABS", thunk_ABS},
    {"ARCTAN", thunk_ARCTAN},
    {"LN", thunk_LN},
    {"SQR", thunk_SQR},
    {"SQRT", thunk_SQRT},
    {"READPORT", thunk_READPORT},
    {"WRITEPORT", thunk_WRITEPORT},
    {"READMEM", thunk_READMEM},
    {"WRITEMEM", thunk_WRITEMEM},
    {"COMPUTE2", thunk_COMPUTE2},
    {"COMPUTE3", thunk_COMPUTE3},
    {"COMPUTE4", thunk_COMPUTE4},
    {"COMPUTE5", thunk_COMPUTE5},
    {"COMPUTE6", thunk_COMPUTE6},
    {"COMPUTE7", thunk_COMPUTE7},
    {"COMPUTE8", thunk_COMPUTE8},
    {"COMPUTE9", thunk_COMPUTE9},
    {"COMPUTE10", thunk_COMPUTE10},
    {"COMPUTE11", thunk_COMPUTE11},
    {"COMPUTE12", thunk_COMPUTE12},
    {"COMPUTE13", thunk_COMPUTE13},
    {"COMPUTE14", thunk_COMPUTE14},
    {"COMPUTE15", thunk_COMPUTE15},
    {"COMPUTE16", thunk_COMPUTE16},
    {"DIFFUSE", thunk_DIFFUSE},
    {"ISET", thunk_ISET},
    {"STRTODATETIME", thunk_STRTODATETIME},
    {"STRTOTIME", thunk_STRTOTIME},
    {"DATETIMETOSTR", thunk_DATETIMETOSTR},
    {"DATETOSTR", thunk_DATETOSTR},
    {"TIMETOSTR", thunk_TIMETOSTR},
    {"FORMATDATETIME", thunk_FORMATDATETIME},
    {"DAYOFWEEK", thunk_DAYOFWEEK},
    {"ENCODEDATE", thunk_ENCODEDATE},
    {"ENCODETIME", thunk_ENCODETIME},
    {"NOW", thunk_NOW},
    {"GETKPUVALUE", thunk_GETKPUVALUE},
    {"SETKPUVALUE", thunk_SETKPUVALUE},
    {"GETKPUADDR", thunk_GETKPUADDR},
    {"GETKPUTYPE", thunk_GETKPUTYPE},
    {"GETVARLEN", thunk_GETVARLEN},
    {"KPUNLOAD", thunk_KPUNLOAD},
    {"KPLOAD", thunk_KPLOAD},
    {"GETDVE", thunk_GETDVE},
    {"RUNTASK", thunk_RUNTASK},
    {"SETTASK", thunk_SETTASK},
    {"GETTASK", thunk_GETTASK},
    {"CALLTASK", thunk_CALLTASK},
    {"FILETEXTOPEN", thunk_FILETEXTOPEN},
    {"FILETEXTAPPEND", thunk_FILETEXTAPPEND},
    {"FILETEXTCLOSE", thunk_FILETEXTCLOSE},
    {"READLN", thunk_READLN},
    {"WRITELN", thunk_WRITELN},
    {"EOF", thunk_EOF},
    {"FILEDELETE", thunk_FILEDELETE},
    {"FILEEXISTS", thunk_FILEEXISTS},
    {"FILERENAME", thunk_FILERENAME},
    {"FILECOPY", thunk_FILECOPY},
    {"FILECONCAT", thunk_FILECONCAT},
    {"EXTRACTRES", thunk_EXTRACTRES},
    {"GETMAINHWND", thunk_GETMAINHWND},
    {"PROCESSMESSAGES", thunk_PROCESSMESSAGES},
    {"GetSunSet", thunk_GetSunSet},
    {"GetSunrise", thunk_GetSunrise},
    {"MOD", helper_MOD},
    {"SHL", helper_SHL},
    {"SHR", helper_SHR},
    {"ORINT", helper_ORINT},
    {"ANDINT", helper_ANDINT},
    {"XORINT", helper_XORINT},
    {"DIVZERO", helper_DIVZERO},
    {"EXT2INT", helper_EXT2INT},
    {"INT2BYTE", helper_INT2BYTE},
    {"EXT2INTESI", helper_EXT2INTESI},
    {"BYTE2INT", helper_BYTE2INT},
    {"WORD2INT", helper_WORD2INT},
    {"EAX2REAL", helper_EAX2REAL},
    {"ESI2REAL", helper_ESI2REAL},
    {"STOREBYTEORMAXBYTE", helper_STOREBYTEORMAXBYTE},
    {"STOREWORDORMAXWORD", helper_STOREWORDORMAXWORD},
    {"STOREINTORMAXINTEGER", helper_STOREINTORMAXINTEGER},
    {"PSTRCPY", helper_PSTRCPY},
    {"PSTRCAT", helper_PSTRCAT},
    {"PSTRCMP", helper_PSTRCMP},
    {"PSTRCPYX", helper_PSTRCPYX},
    {"PSTRCATX", helper_PSTRCATX},
    {"PSTRAFFECTX", helper_PSTRAFFECTX},
};

}  // namespace

// The name needs no terminating zero, since the comparison is bounded by its size. An empty name
// matches no row and gives null.
const void* NativeAddress(std::string_view name) {
  // Equal length is required before the letters are compared. With the letters alone, "INT" would
  // match the first three characters of the first row, INTTOSTR, and return the wrong routine.
  for (const Native& n : natives)
    if (name.size() == std::char_traits<char>::length(n.name) && strncasecmp(name.data(), n.name, name.size()) == 0)
      return reinterpret_cast<const void*>(n.code);
  return nullptr;
}

#else

// Callers must be ready for null here even for names that exist on i386.
const void* NativeAddress(std::string_view) { return nullptr; }

#endif
