// Dates and times. Texts that are not a date or a time, and components out of range, end the
// program's call with the conversion error.
#include "pascal/machine/unitcall.h"
#include "pascal/sysunit/datetime.h"
#include "pascal/sysunit/natives.h"
#include "pascal/sysunit/runerrortext.h"

Real sys_STRTODATETIME(CPStr str) {
  long double value = 0;
  if (!ParseDateTimeText(ShortView(str), value)) {
    // The message goes into a plain char array, so this frame holds no object with a destructor
    // when RaiseRunError is called.
    char error[RunErrorTextSize];
    NotValidText(error, sizeof error, str, "date and time");
    RaiseRunError(error);
  }
  return value;
}

Real sys_STRTOTIME(CPStr str) {
  long double value = 0;
  if (!ParseTimeText(ShortView(str), value)) {
    char error[RunErrorTextSize];
    NotValidText(error, sizeof error, str, "time");
    RaiseRunError(error);
  }
  return value;
}

// The c format drops the time at midnight: 1.5 gives 31/12/1899 12:00:00, but 1.0 just 31/12/1899.
void sys_DATETIMETOSTR(Real dateTime, PStr result) { SetShort(result, FormatDateTimeText("c", dateTime)); }
void sys_DATETOSTR(Real date, PStr result) { SetShort(result, FormatDateTimeText("ddddd", date)); }
void sys_TIMETOSTR(Real time, PStr result) { SetShort(result, FormatDateTimeText("tt", time)); }

void sys_FORMATDATETIME(CPStr format, Real dateTime, PStr result) {
  SetShort(result, FormatDateTimeText(ShortView(format), dateTime));
}

int32_t sys_DAYOFWEEK(Real date) { return DayOfWeekValue(date); }

Real sys_ENCODEDATE(uint32_t year, uint32_t month, uint32_t day) {
  long double value = 0;
  // Only the low 16 bits of each argument count, so the encoder sees 0 to 65535: a year of -1
  // arrives as 65535 and is refused, while 65536 + 2024 passes as 2024.
  if (!EncodeDateValue(year & 0xFFFF, month & 0xFFFF, day & 0xFFFF, value))
    RaiseRunError("Invalid argument to date encode");
  return value;
}

Real sys_ENCODETIME(uint32_t hour, uint32_t min, uint32_t sec, uint32_t msec) {
  long double value = 0;
  // The same 16-bit cut applies here; hour 24 is refused, so 23:59:59.999 is the latest time.
  if (!EncodeTimeValue(hour & 0xFFFF, min & 0xFFFF, sec & 0xFFFF, msec & 0xFFFF, value))
    RaiseRunError("Invalid argument to time encode");
  return value;
}

Real sys_NOW() { return NowValue(); }
