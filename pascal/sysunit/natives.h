#pragma once
// The native routines of the system unit, as ordinary C++ functions. Parameters come in declaration
// order, each as its unit of the routine convention: a by-value Integer, Byte, Word or Boolean as a
// 32-bit cell (a Boolean in its low byte), a String as the address of its text, a by-reference
// parameter as the address of the variable (a by-reference String followed by its longest length,
// 255), a Real as a long double; a VAR scalar arrives as a UnitVar, read and written bytewise; a String result is written to the caller's area passed last.
// Compiled code reaches them through the entry thunks of thunks.S.
#include <cstdint>

#include "pascal/machine/unitvar.h"
#include "pascal/sysunit/shortstr.h"

using Real = long double;

extern "C" {

// Conversions and strings.
void sys_INTTOSTR(int32_t value, PStr result);
int32_t sys_STRTOINT(CPStr value);
void sys_FLOATTOSTR(Real value, PStr result);
Real sys_STRTOFLOAT(CPStr value);
void sys_INTTOHEX(int32_t value, int32_t digits, PStr result);
void sys_COPY(CPStr str, int32_t start, int32_t count, PStr result);
void sys_VAL(CPStr str, UnitVar<Real> target, UnitVar<int32_t> status);
int32_t sys_POS(CPStr str, CPStr search);
void sys_DELETE(PStr str, int32_t maxLength, int32_t start, int32_t count);
void sys_INSERT(CPStr subStr, PStr str, int32_t maxLength, int32_t position);
int32_t sys_LENGTH(CPStr str, int32_t maxLength);
void sys_CHR(int32_t value, PStr result);
int32_t sys_ORD(CPStr test);
void sys_CLEARBLANK(CPStr str, PStr result);
void sys_UPCASES(CPStr str, PStr result);
void sys_LOCASES(CPStr str, PStr result);

// Memory, bits, logic and words.
void sys_MOVE(const void* source, void* destination, int32_t count);
void sys_CALLDEBUG();
void sys_SETBIT(UnitVar<int32_t> word, int32_t bitNum);
void sys_RESETBIT(UnitVar<int32_t> word, int32_t bitNum);
void sys_FIXBIT(UnitVar<int32_t> word, int32_t bitNum, uint32_t value);
bool sys_TESTBIT(int32_t word, int32_t bitNum);
void sys_GETMEM(UnitVar<uint32_t> variable, int32_t byteCount);
void sys_FREEMEM(UnitVar<uint32_t> variable, int32_t byteCount);
bool sys_NOT(uint32_t variable);
uint32_t sys_ADDR(void* variable);
void sys_FILLCHAR(void* variable, int32_t count, uint32_t value);
int32_t sys_LOWORD(int32_t value);
int32_t sys_HIWORD(int32_t value);
int32_t sys_LO(int32_t value);
int32_t sys_HI(int32_t value);

// Mathematics.
Real sys_COS(Real value);
Real sys_SIN(Real value);
Real sys_EXP(Real value);
Real sys_INT(Real value);
Real sys_FRAC(Real value);
int32_t sys_TRUNC(Real value);
Real sys_DEGTORAD(Real value);
Real sys_ABS(Real value);
Real sys_ARCTAN(Real value);
Real sys_LN(Real value);
Real sys_SQR(Real value);
Real sys_SQRT(Real value);

// Port and memory I/O.
int32_t sys_READPORT(int32_t address);
void sys_WRITEPORT(int32_t address, int32_t value);
int32_t sys_READMEM(int32_t segment, int32_t offset);
void sys_WRITEMEM(int32_t segment, int32_t offset, int32_t value);

// Ladder power flow.
void sys_COMPUTE2(uint32_t, uint32_t);
void sys_COMPUTE3(uint32_t, uint32_t, uint32_t);
void sys_COMPUTE4(uint32_t, uint32_t, uint32_t, uint32_t);
void sys_COMPUTE5(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
void sys_COMPUTE6(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
void sys_COMPUTE7(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
void sys_COMPUTE8(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
void sys_COMPUTE9(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
void sys_COMPUTE10(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                   uint32_t);
void sys_COMPUTE11(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                   uint32_t, uint32_t);
void sys_COMPUTE12(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                   uint32_t, uint32_t, uint32_t);
void sys_COMPUTE13(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                   uint32_t, uint32_t, uint32_t, uint32_t);
void sys_COMPUTE14(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                   uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
void sys_COMPUTE15(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                   uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
void sys_COMPUTE16(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                   uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
void sys_DIFFUSE(int32_t value);
bool sys_ISET(int32_t value);

// Dates: days since 30 December 1899, the time of day as the fraction.
Real sys_STRTODATETIME(CPStr str);
Real sys_STRTOTIME(CPStr str);
void sys_DATETIMETOSTR(Real dateTime, PStr result);
void sys_DATETOSTR(Real date, PStr result);
void sys_TIMETOSTR(Real time, PStr result);
void sys_FORMATDATETIME(CPStr format, Real dateTime, PStr result);
int32_t sys_DAYOFWEEK(Real date);
Real sys_ENCODEDATE(uint32_t year, uint32_t month, uint32_t day);
Real sys_ENCODETIME(uint32_t hour, uint32_t min, uint32_t sec, uint32_t msec);
Real sys_NOW();

// PLC variables by name, units, link variables and tasks.
void sys_GETKPUVALUE(CPStr varName, PStr result);
void sys_SETKPUVALUE(CPStr varName, CPStr value);
uint32_t sys_GETKPUADDR(CPStr varName);
int32_t sys_GETKPUTYPE(CPStr varName);
int32_t sys_GETVARLEN(UnitVar<int32_t> addrRequested, UnitVar<int32_t> retAddrStartVar, UnitVar<int32_t> retVarType);
int32_t sys_KPUNLOAD(CPStr kpuName);
void sys_KPLOAD(CPStr kpuName);
bool sys_GETDVE(CPStr dveName, UnitVar<uint32_t> address);
void sys_RUNTASK(CPStr taskName, uint32_t run);
void sys_SETTASK(CPStr taskName, int32_t ms);
int32_t sys_GETTASK(CPStr taskName);
void sys_CALLTASK(CPStr taskName);

// Files.
void sys_FILETEXTOPEN(UnitVar<uint32_t> handle, CPStr fileName);
void sys_FILETEXTAPPEND(UnitVar<uint32_t> handle, CPStr fileName);
void sys_FILETEXTCLOSE(UnitVar<uint32_t> handle);
void sys_READLN(UnitVar<uint32_t> handle, PStr str, int32_t maxLength);
void sys_WRITELN(UnitVar<uint32_t> handle, CPStr str);
bool sys_EOF(UnitVar<uint32_t> handle);
bool sys_FILEDELETE(CPStr fileName);
bool sys_FILEEXISTS(CPStr fileName);
bool sys_FILERENAME(CPStr oldName, CPStr newName);
bool sys_FILECOPY(CPStr source, CPStr destination);
bool sys_FILECONCAT(CPStr source, CPStr destination);
bool sys_EXTRACTRES(CPStr resourceName, CPStr destination);

// Host and sun.
uint32_t sys_GETMAINHWND();
void sys_PROCESSMESSAGES(int32_t howMany);
Real sys_GetSunSet(Real latitude, Real longitude);
Real sys_GetSunrise(Real latitude, Real longitude);

}  // extern "C"
