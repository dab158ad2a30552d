// Sunrise and sunset of the current day, as local date-time values.
#include <ctime>

#include "pascal/sysunit/datetime.h"
#include "pascal/sysunit/natives.h"
#include "pascal/sysunit/sunevents.h"

namespace {

// Today's date plus the local time of the event; 0 when the sun neither rises nor sets today.
Real sunEvent(Real latitude, Real longitude, bool sunrise) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  tm.tm_hour = 12;
  tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  std::time_t noon = mktime(&tm);
  localtime_r(&noon, &tm);
  double minutes;
  long double date;
  if (!SunEventUtcMinutes(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, double(latitude), double(longitude),
                          sunrise, minutes) ||
      !EncodeDateValue(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, date))
    return 0;
  return date + (minutes + tm.tm_gmtoff / 60.0) / 1440;
}

}  // namespace

Real sys_GetSunSet(Real latitude, Real longitude) { return sunEvent(latitude, longitude, false); }
Real sys_GetSunrise(Real latitude, Real longitude) { return sunEvent(latitude, longitude, true); }
