/*
 * Estimates when the sun rises or sets by turning the date into an angle along the year, deriving
 * the sun's position from it, and converting the resulting hour angle to minutes.
 */
#include "pascal/sysunit/sunevents.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
double rad(double deg) { return deg * Pi / 180; }
double deg(double rad) { return rad * 180 / Pi; }

int dayOfYear(int year, int month, int day, int& daysInYear) {
  static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  daysInYear = leap ? 366 : 365;
  // The leap day counts from March on: 1 March 2024 is 59 + 1 + 1 = 61.
  return before[month - 1] + day + (leap && month > 2);
}

}  // namespace

bool SunEventUtcMinutes(int year, int month, int day, double latitude, double longitude, bool sunrise,
                        double& minutes) {
  int daysInYear;
  int doy = dayOfYear(year, month, day, daysInYear);
  // Two passes: the second evaluates the sun's position at the hour the first one found.
  double hour = 12;
  for (int pass = 0; pass < 2; ++pass) {
    double g = 2 * Pi / daysInYear * (doy - 1 + (hour - 12) / 24);
    double eqtime = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                              0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
    double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                  0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
    double lat = rad(latitude);
    double cosHa = std::cos(rad(90.833)) / (std::cos(lat) * std::cos(decl)) - std::tan(lat) * std::tan(decl);
    // Written as a negation so that NaN is refused too.
    if (!(cosHa >= -1 && cosHa <= 1)) return false;
    double ha = deg(std::acos(cosHa));
    // The earth turns one degree in four minutes. The result isn't wrapped to one day: at
    // longitude 150 with ha 90 it is -240 before eqtime.
    minutes = 720 - 4 * (longitude + (sunrise ? ha : -ha)) - eqtime;
    hour = minutes / 60;
  }
  return true;
}
